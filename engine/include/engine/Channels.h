#pragma once

// The names of the host's plug-ins and of the channels they answer on; the App calls them by
// these names. Every argument and answer is a QVariant (maps and lists of plain values).
namespace kestrova::engine::channels {

// pickImage {maxWidth:int, quality:int} -> {bytes:QByteArray, name:string, mime:string} | null (cancelled)
inline constexpr const char* imagePickerPlugin = "file_selector";
inline constexpr const char* imagePicker = "kestrova/image_picker";

// scan -> error "unavailable" on this desktop build
inline constexpr const char* barcodeScannerPlugin = "barcode_scanner";
inline constexpr const char* barcodeScanner = "kestrova/barcode_scanner";

// getAll -> {appName, packageName, version, buildNumber}
inline constexpr const char* packageInfoPlugin = "package_info";
inline constexpr const char* packageInfo = "kestrova/package_info";

// shareFiles {paths:[string], text?:string} -> bool (saved); shareText {text} -> bool
inline constexpr const char* sharePlugin = "share";
inline constexpr const char* share = "kestrova/share";

// get {key} -> value | null; set {key, value} -> bool; remove {key} -> bool
inline constexpr const char* preferencesPlugin = "shared_preferences";
inline constexpr const char* preferences = "kestrova/preferences";

// launch {url} -> bool (opened)
inline constexpr const char* urlLauncherPlugin = "url_launcher";
inline constexpr const char* urlLauncher = "kestrova/url_launcher";

} // namespace kestrova::engine::channels
