#pragma once

#include <ostream>
#include <string>

namespace mq::test {

// The languages of the shipped settings file: every test that goes through each one takes this list.
struct ShippedLanguage {
    const char* name;     // for test names: "English"
    const char* value;    // the "Language" value a user writes into [MQUIL]: "ENGLISH"
    const char* section;  // the section it reads: "ENG"
    const char* fileMenu; // "B1" of that section, to tell the sections apart
};

inline constexpr ShippedLanguage kShippedLanguages[] = {
    {"English", "ENGLISH", "ENG", "&File"},  {"German", "GERMAN", "GER", "&Datei"},
    {"French", "FRENCH", "FRE", "&Fichier"}, {"Spanish", "SPANISH", "SPA", "&Archivo"},
    {"Italian", "ITALIAN", "ITA", "&File"},  {"Dutch", "DUTCH", "DUT", "&Bestand"},
};

// The line of [MQUIL] that picks the language: "Language=ENGLISH".
inline std::string settingLine(const ShippedLanguage& language) {
    return std::string("Language=") + language.value;
}

inline void PrintTo(const ShippedLanguage& language, std::ostream* os) {
    *os << language.name;
}

} // namespace mq::test
