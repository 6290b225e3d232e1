/*
 * Checks how loadTexts turns a window's table and the chosen language section into texts, and when
 * it throws FatalSettingsError instead. The settings are parsed from strings, so no test here
 * touches the disk. Where a table has a probe key, that key must be present before anything is
 * loaded; after that a missing key gives "ERROR" or its built-in English, depending on the key.
 */
#include "settings/TextLoader.h"
#include "settings/Errors.h"
#include "settings/KeyTables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

mq::SettingsReader readerOf(const std::string& text) {
    return mq::SettingsReader(mq::IniFile::fromText(text));
}

// An empty result means that the table loaded. Exceptions of other types are not caught and fail
// the test.
std::string fatalMessage(const mq::SettingsReader& reader, const mq::LoaderTable& table) {
    try {
        mq::loadTexts(reader, table);
    } catch (const mq::FatalSettingsError& e) {
        return e.what();
    }
    return "";
}

TEST(TextLoader, AssignsInTableOrderAndShowsErrorForMissingKeys) {
    // ENGLISH is cut to ENG to find the section. G4 is present without a value, which must stay
    // different from a key that is absent.
    const auto reader = readerOf("[MQUIL]\nLanguage=ENGLISH\n[ENG]\nG1=TDS Details\nG2=Users\nG4=\n");
    const auto texts = mq::loadTexts(reader, mq::texts::FormTDS);
    // Stops the test here on a wrong count, since the indexes below would run past the end.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].kind, mq::TargetKind::WindowCaption);
    EXPECT_EQ(texts[0].text, "TDS Details");
    EXPECT_EQ(texts[1].target, "Label2");
    EXPECT_EQ(texts[1].text, "Users");
    EXPECT_EQ(texts[2].text, "ERROR");
    EXPECT_EQ(texts[3].text, "") << "an empty value is an empty caption";
    EXPECT_EQ(texts[4].text, "Ok") << "a key added since: its English";
}

TEST(TextLoader, SharedKeysSetEveryTarget) {
    // D1 is there to pass the probe. D11 alone holds "Details" in this section, so counting that
    // text counts the targets that D11 feeds.
    const auto reader = readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nD1=x\nD11=Details\n");
    int details = 0;
    for (const auto& t : mq::loadTexts(reader, mq::texts::FormKV))
        if (t.text == "Details") ++details;
    EXPECT_EQ(details, 4);
}

TEST(TextLoader, MemoFamiliesHaveTheirLineCounts) {
    // Holds just the probe keys of the five windows. The memo lines themselves are missing, yet
    // each still yields an entry, so the counts come from the tables and not from the file.
    const auto reader = readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nA1=x\nE1=x\nJ1=x\nL1=x\nM1=x\n");
    const std::pair<const mq::LoaderTable*, int> memos[] = {{&mq::texts::FormFileCache, 9},
                                                            {&mq::texts::FormAvgFile, 5},
                                                            {&mq::texts::FormHLPmac, 10},
                                                            {&mq::texts::FormHelpNS, 12},
                                                            {&mq::texts::FormHLPpq, 10}};
    for (auto [table, lines] : memos) {
        int count = 0;
        for (const auto& t : mq::loadTexts(reader, *table))
            count += t.kind == mq::TargetKind::MemoLine;
        EXPECT_EQ(count, lines) << table->window;
    }
}

// A settings file written before a key existed keeps working: a key that the first files had shows
// "ERROR" when it is missing, a later one its built-in English.
TEST(TextLoader, AKeyAddedSinceFallsBackToItsEnglish) {
    const auto reader = readerOf("[MQUIL]\nLanguage=GER\n[GER]\nH1=Mirrax-Details\nH4=IO-Engine\n");
    // Keyed by target, so the checks do not depend on the table's order. A target the table lacks
    // would read as an empty string and fail its comparison.
    std::map<std::string, std::string> byTarget;
    for (const auto& t : mq::loadTexts(reader, mq::texts::FormMRX))
        byTarget[t.target] = t.text;
    EXPECT_EQ(byTarget["GBoxMRX"], "IO-Engine") << "the section's text";
    EXPECT_EQ(byTarget["Label2"], "Set New Start Address For Unclaimed Memory Block=") << "missing: English";
    EXPECT_EQ(byTarget["Label1"], "ERROR") << "a key of the first files";
    EXPECT_EQ(byTarget["BtnMRXok"], "Ok");

    // readText fetches a single key without a table or probe, and follows the same fallback: [GER]
    // has no F53, so the English "kb" is used.
    EXPECT_EQ(mq::readText(reader, mq::texts::report::Kilobytes), "kb");
    EXPECT_EQ(mq::readText(readerOf("[MQUIL]\nLanguage=FRE\n[FRE]\nF53=Ko\n"), mq::texts::report::Kilobytes),
              "Ko");
    EXPECT_EQ(mq::readText(readerOf("[MQUIL]\n"), mq::texts::shared::BoxTitle),
              "MQUIL Korvane Memory Calculator")
        << "no language at all";
}

// The about box has no probe key: it never ends the tool, and a section without its keys shows
// the English box.
TEST(TextLoader, TheAboutBoxNeedsNoKeys) {
    const auto texts = mq::loadTexts(readerOf("[MQUIL]\n"), mq::texts::AboutBox);
    // front() on an empty vector is undefined, so an empty result has to stop the test first.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().text, "About \"Memquill\"");
    for (const auto& t : texts)
        EXPECT_NE(t.text, "ERROR") << t.target;
}

TEST(TextLoader, MissingLanguageOrProbeKeyIsFatalWithTheWindowsMessage) {
    // The section [ENG] exists, but with no Language set it is not picked by guesswork.
    EXPECT_EQ(fatalMessage(readerOf("[MQUIL]\n[ENG]\nD1=x\n"), mq::texts::FormKV),
              "KVcalc: Missing language in MQUIL.INI file!");
    // Here the language is found and the probe D1 is not; another key of the same window, D2, does
    // not make up for it.
    EXPECT_EQ(fatalMessage(readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nD2=x\n"), mq::texts::FormKV),
              "KVcalc: Missing language in MQUIL.INI file!");
    EXPECT_EQ(fatalMessage(readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nG1=ERROR\n"), mq::texts::FormTDS),
              "KVtds: Missing language in MQUIL.INI file!")
        << "a probe whose value is ERROR counts as missing";
    EXPECT_EQ(fatalMessage(readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nA1=x\n"), mq::texts::MainForm), "")
        << "the main window probes A1 and needs no B keys";
    // This message has no window name in front, unlike those of the other windows.
    EXPECT_EQ(fatalMessage(readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nD1=x\n"), mq::texts::Splash),
              "Missing language in MQUIL.INI file!");
}

} // namespace
