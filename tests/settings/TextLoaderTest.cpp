#include "settings/TextLoader.h"
#include "settings/Errors.h"
#include "settings/KeyTables.h"

#include <gtest/gtest.h>

namespace {

mq::SettingsReader readerOf(const std::string& text) {
    return mq::SettingsReader(mq::IniFile::fromText(text));
}

std::string fatalMessage(const mq::SettingsReader& reader, const mq::LoaderTable& table) {
    try {
        mq::loadTexts(reader, table);
    } catch (const mq::FatalSettingsError& e) {
        return e.what();
    }
    return "";
}

TEST(TextLoader, AssignsInTableOrderAndShowsErrorForMissingKeys) {
    const auto reader = readerOf("[MQUIL]\nLanguage=ENGLISH\n[ENG]\nG1=TDS Details\nG2=Users\nG4=\n");
    const auto texts = mq::loadTexts(reader, mq::texts::FormTDS);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].kind, mq::TargetKind::WindowCaption);
    EXPECT_EQ(texts[0].text, "TDS Details");
    EXPECT_EQ(texts[1].target, "Label2");
    EXPECT_EQ(texts[1].text, "Users");
    EXPECT_EQ(texts[2].text, "ERROR");
    EXPECT_EQ(texts[3].text, "") << "an empty value is an empty caption";
}

TEST(TextLoader, SharedKeysSetEveryTarget) {
    const auto reader = readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nD1=x\nD11=Details\n");
    int details = 0;
    for (const auto& t : mq::loadTexts(reader, mq::texts::FormKV))
        if (t.text == "Details") ++details;
    EXPECT_EQ(details, 4);
}

TEST(TextLoader, MemoFamiliesHaveTheirLineCounts) {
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

TEST(TextLoader, MissingLanguageOrProbeKeyIsFatalWithTheWindowsMessage) {
    EXPECT_EQ(fatalMessage(readerOf("[MQUIL]\n[ENG]\nD1=x\n"), mq::texts::FormKV),
              "KVcalc: Missing language in MQUIL.INI file!");
    EXPECT_EQ(fatalMessage(readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nD2=x\n"), mq::texts::FormKV),
              "KVcalc: Missing language in MQUIL.INI file!");
    EXPECT_EQ(fatalMessage(readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nG1=ERROR\n"), mq::texts::FormTDS),
              "KVtds: Missing language in MQUIL.INI file!")
        << "a probe whose value is ERROR counts as missing";
    EXPECT_EQ(fatalMessage(readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nA1=x\n"), mq::texts::MainForm), "")
        << "the main window probes A1 and needs no B keys";
    EXPECT_EQ(fatalMessage(readerOf("[MQUIL]\nLanguage=ENG\n[ENG]\nD1=x\n"), mq::texts::Splash),
              "Missing language in MQUIL.INI file!");
}

} // namespace
