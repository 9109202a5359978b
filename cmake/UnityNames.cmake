# Run by the build before a unity target compiles (cmake -DLIST=<file> -DROOT=<dir> -DSTAMP=<file>
# -P UnityNames.cmake): no two source files of one folder may define the same file-local name.
#
# A unit compiles several files of a folder as one translation unit. Two definitions of one name
# there either stop the build ("redefinition of ...") or, for functions whose parameters differ,
# quietly become overloads, so a call in one file may reach the other file's helper. Which files
# share a unit depends on the folder's file list, so the whole folder is checked: a clash is
# reported by the change that makes it, not later by an unrelated file that moves the units.
#
# Looked for, at the start of a line (where this code puts namespace-level definitions):
#   - names that begin with "_" and are not a member's ("QString _text(", "constexpr int _gap =");
#   - types ("struct Row {", "class StepButton : public ...").
# LIST holds one line per folder: the folder, then its files, separated by "|".

cmake_minimum_required(VERSION 3.20)
file(STRINGS "${LIST}" _folders)
set(_problems "")
foreach(_folder IN LISTS _folders)
  string(REPLACE "|" ";" _files "${_folder}")
  list(POP_FRONT _files _dir)
  set(_names "")
  foreach(_file IN LISTS _files)
    file(STRINGS "${_file}" _lines REGEX "^(struct|class|enum|union|[A-Za-z].*[ *&]_[A-Za-z0-9_]+ *[(={[;])")
    set(_mine "")
    foreach(_line IN LISTS _lines)
      set(_name "")
      if(_line MATCHES "^(struct|class|enum class|enum|union) ([A-Za-z_][A-Za-z0-9_]*)( [^;]*|{[^;]*)?$")
        set(_name "${CMAKE_MATCH_2}")
      elseif(_line MATCHES "^[A-Za-z][^(=;{]*[ *&](_[A-Za-z0-9_]+) *[(={[;]")
        set(_name "${CMAKE_MATCH_1}")
      endif()
      if(_name STREQUAL "" OR _name IN_LIST _mine)
        continue()
      endif()
      list(APPEND _mine "${_name}")
      if(DEFINED _where_${_name})
        file(RELATIVE_PATH _a "${ROOT}" "${_where_${_name}}")
        file(RELATIVE_PATH _b "${ROOT}" "${_file}")
        string(APPEND _problems "  `${_name}`: ${_a} and ${_b}\n")
      else()
        set(_where_${_name} "${_file}")
        list(APPEND _names "${_name}")
      endif()
    endforeach()
  endforeach()
  foreach(_name IN LISTS _names)
    unset(_where_${_name})
  endforeach()
endforeach()

if(NOT _problems STREQUAL "")
  message(FATAL_ERROR
    "Two files of one folder define the same file-local name; the unity build may compile them "
    "as one unit, where they would clash or become overloads of each other:\n${_problems}"
    "Spell one of them after its file (`_text` in CustomerPicker.cpp becomes `_customerText`). "
    "A file that must keep its names can leave the units: set_source_files_properties(<file> "
    "PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON) before kestrova_unity() in its CMakeLists.txt.")
endif()
file(TOUCH "${STAMP}")
