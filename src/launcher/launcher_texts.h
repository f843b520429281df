// The launcher's fixed texts: the Polish captions stored in the form, the
// German captions start-up puts in their place, titles and the error message.
#pragma once

namespace vv::launcher {

// Program start sets the short title; FormCreate replaces it with the full one.
inline constexpr const char* kStartTitle = "Vask Veltrix";
inline constexpr const char* kAppTitle = "Vask Veltrix Demo";

// Captions as stored in the form (Polish).
inline constexpr const char* kFormButton1 = "&Uruchom grę";
inline constexpr const char* kFormButton2 = "Zam&knij";
inline constexpr const char* kFormCheckBox1 = "Uruchom w &oknie";
inline constexpr const char* kFormCheckBox2 = "&Wersja łatwa";
inline constexpr const char* kFormButton3 = "Instaluj Direct&X";
inline constexpr const char* kFormButton4 = "Instaluj &Acrobat Reader";

// Captions shown after start-up (German).
inline constexpr const char* kStartGame = "&Spiel starten";
inline constexpr const char* kCancel = "Abbrechen";
inline constexpr const char* kInWindow = "Im &Fenster Modus";
inline constexpr const char* kEasyVersion = "&Leichte Version";
inline constexpr const char* kInstallDirectX = "Direct&X installieren";
inline constexpr const char* kInstallReader = "&Acrobat Reader installieren";

inline constexpr const char* kCannotOpen = "Fehler - Datei kann nicht geöffnet werden!";

}  // namespace vv::launcher
