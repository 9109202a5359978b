# Unity builds: the sources of a target are compiled in units of up to KESTROVA_UNITY_BATCH files
# of one folder, taken in name order. Parsing the Qt headers and instantiating the same templates
# once per unit instead of once per file is most of what the cold build saves.
#
# A unit is one translation unit, so two files of a folder must not define the same file-local
# name (a helper in an anonymous namespace or static, a file-local type). The build checks that
# before it compiles the target (UnityNames.cmake) and names both files; the fix is a name spelled
# after its file, or keeping a file out of the units:
#   set_source_files_properties(X.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Units never span folders, so a new file can only meet the files of its own folder. The unit's
# source (build/<target dir>/CMakeFiles/<target>.dir/Unity/unity_*.cxx) lists its members.

set(KESTROVA_UNITY_NAMES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/UnityNames.cmake)
option(KESTROVA_UNITY "Compile each folder's sources in units of several files" ON)
set(KESTROVA_UNITY_BATCH 8 CACHE STRING "Most source files of one folder in one unity unit")
if(NOT KESTROVA_UNITY_BATCH MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "KESTROVA_UNITY_BATCH must be a whole number from 1, not '${KESTROVA_UNITY_BATCH}'")
endif()

# kestrova_unity(<target> [SKIP <glob>...]): a unity build of <target>'s .cpp sources; files whose
# name matches one of the SKIP globs (for example "*Texts.cpp") are compiled on their own.
function(kestrova_unity target)
  if(NOT KESTROVA_UNITY)
    return()
  endif()
  cmake_parse_arguments(U "" "" "SKIP" ${ARGN})
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_base ${target} SOURCE_DIR)
  set(_dirs "")
  foreach(_src IN LISTS _sources)
    if(NOT _src MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(_generated ${_src} TARGET_DIRECTORY ${target} GENERATED)
    get_source_file_property(_skip ${_src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(_generated OR _skip)
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _src BASE_DIRECTORY ${_base} NORMALIZE OUTPUT_VARIABLE _abs)
    cmake_path(GET _abs FILENAME _name)
    set(_skipped OFF)
    foreach(_glob IN LISTS U_SKIP)
      string(REPLACE "." "\\." _re "${_glob}")
      string(REPLACE "*" ".*" _re "^${_re}$")
      if(_name MATCHES "${_re}")
        set(_skipped ON)
      endif()
    endforeach()
    if(_skipped)
      continue()
    endif()
    cmake_path(GET _abs PARENT_PATH _dir)
    file(RELATIVE_PATH _rel ${_base} ${_dir})
    string(MAKE_C_IDENTIFIER "d_${_rel}" _key)
    if(NOT DEFINED _files_${_key})
      list(APPEND _dirs ${_key})
    endif()
    list(APPEND _files_${_key} ${_abs})
  endforeach()

  foreach(_key IN LISTS _dirs)
    list(SORT _files_${_key})
    set(_n 0)
    set(_unit 0)
    foreach(_file IN LISTS _files_${_key})
      if(_n EQUAL KESTROVA_UNITY_BATCH)
        set(_n 0)
        math(EXPR _unit "${_unit} + 1")
      endif()
      set_source_files_properties(${_file} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${_key}_${_unit}")
      math(EXPR _n "${_n} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)

  # The folders' file-local names, checked whenever one of their files changes.
  set(_list "")
  set(_all "")
  foreach(_key IN LISTS _dirs)
    list(GET _files_${_key} 0 _first)
    cmake_path(GET _first PARENT_PATH _dir)
    list(JOIN _files_${_key} "|" _line)
    string(APPEND _list "${_dir}|${_line}\n")
    list(APPEND _all ${_files_${_key}})
  endforeach()
  set(_check ${CMAKE_CURRENT_BINARY_DIR}/${target}-unity-names)
  file(CONFIGURE OUTPUT ${_check}.txt CONTENT "${_list}")
  add_custom_command(OUTPUT ${_check}.stamp
    COMMAND ${CMAKE_COMMAND} -DLIST=${_check}.txt -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${_check}.stamp
            -P ${KESTROVA_UNITY_NAMES_SCRIPT}
    DEPENDS ${_check}.txt ${_all} ${KESTROVA_UNITY_NAMES_SCRIPT}
    COMMENT "Checking the file-local names of ${target}'s unity units" VERBATIM)
  add_custom_target(${target}-unity-names DEPENDS ${_check}.stamp)
  add_dependencies(${target} ${target}-unity-names)
  # GCC holds back -Wsubobject-linkage for types of the main file, since only a header's types
  # can be defined twice; in a unit every source is an included file, so each coroutine frame that
  # keeps a lambda or a value of a file-local type would be reported. The test suites, compiled
  # file by file, still report it for the headers they include: the case the warning is meant for.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
