// The settings file that ships in data/ must let the tool run out of the box in every language it
// carries: no window may stop for a missing probe key or show "ERROR", and the report must have all
// its labels.
#include "model/Numbers.h"
#include "settings/KeyTables.h"
#include "settings/TextLoader.h"
#include "support/ShippedLanguages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Found the way the tool finds it, so the file name's case is checked too.
std::filesystem::path shippedFile() {
    return mq::locateSettings({MEMQUILL_DATA_DIR, std::nullopt});
}

// The shipped file with "Language" set as a user switches it.
mq::SettingsReader shippedWithLanguage(std::string_view language) {
    mq::IniFile ini(shippedFile());
    ini.write("MQUIL", "Language", language);
    return mq::SettingsReader(std::move(ini));
}

// "F10" to "F38" and "F40" to "F46"; there is no "F39".
std::vector<std::string> reportLabelKeys() {
    std::vector<std::string> keys;
    for (int n = 10; n <= 46; ++n)
        if (n != 39) keys.push_back("F" + std::to_string(n));
    return keys;
}

std::size_t characters(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

using Language = mq::test::ShippedLanguage;

class ShippedLanguage : public testing::TestWithParam<Language> {};

TEST_P(ShippedLanguage, SettingSelectsItsSection) {
    const auto reader = shippedWithLanguage(GetParam().value);
    EXPECT_EQ(reader.language(), GetParam().section);
    EXPECT_EQ(mq::loadTexts(reader, mq::texts::MainForm).at(0).text, GetParam().fileMenu);
}

TEST_P(ShippedLanguage, EveryWindowLoadsWithoutMissingTexts) {
    const auto reader = shippedWithLanguage(GetParam().value);
    for (const mq::LoaderTable* table : mq::texts::All) {
        std::vector<mq::TextAssignment> texts;
        ASSERT_NO_THROW(texts = mq::loadTexts(reader, *table))
            << table->window << " probe " << table->probeKey;
        ASSERT_EQ(texts.size(), table->assignments.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_NE(texts[i].text, mq::kMissing) << table->window << " " << table->assignments[i].key;
            EXPECT_FALSE(texts[i].text.empty()) << table->window << " " << table->assignments[i].key;
        }
    }
}

TEST_P(ShippedLanguage, ReportLabelsArePresentAndFitTheLabelColumn) {
    const auto reader = shippedWithLanguage(GetParam().value);
    const auto spacing = mq::tryParseInt(reader.text("Stats_Spacing"));
    ASSERT_TRUE(spacing.has_value()) << reader.text("Stats_Spacing");
    constexpr std::size_t deepestIndent = 3;
    for (const std::string& key : reportLabelKeys()) {
        const std::string label = reader.text(key);
        EXPECT_NE(label, mq::kMissing) << key;
        EXPECT_FALSE(label.empty()) << key;
        EXPECT_LE(deepestIndent + characters(label), static_cast<std::size_t>(*spacing))
            << key << " " << label;
    }
}

// A language without a key shows "ERROR" where its text belongs; the English section is the model.
TEST_P(ShippedLanguage, HasEveryKeyOfEnglish) {
    const mq::IniFile ini(shippedFile());
    const std::vector<std::string> english = ini.keys("ENG");
    ASSERT_FALSE(english.empty());
    for (const std::string& key : english)
        EXPECT_TRUE(ini.find(GetParam().section, key).has_value())
            << "[" << GetParam().section << "] lacks " << key;
}

// A message's blanks to fill in (%1 the file or text, %2 the reason or field) are in every
// translation, so that no message loses the file or the reason.
TEST_P(ShippedLanguage, MessagesKeepTheirPlaceholders) {
    const auto reader = shippedWithLanguage(GetParam().value);
    const auto placeholders = [](std::string_view text) {
        std::vector<std::string> found;
        for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1))
            if (at + 1 < text.size()) found.push_back(std::string(text.substr(at, 2)));
        std::sort(found.begin(), found.end());
        return found;
    };
    using namespace mq::texts::shared;
    for (const mq::TextKey& key : {NotInteger, NotIntegerIn, OpenServerFailed, SaveServerFailed, ExportFailed,
                                   RecentReadFailed, RecentWriteFailed}) {
        const std::string text = reader.text(key.key);
        ASSERT_NE(text, mq::kMissing) << key.key;
        EXPECT_EQ(placeholders(text), placeholders(key.english)) << key.key << " " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLanguage, testing::ValuesIn(mq::test::kShippedLanguages),
                         [](const testing::TestParamInfo<Language>& info) { return info.param.section; });

// Every section besides the settings and the product pages is a language, and each is one of the list
// above, so that every shipped language is checked here and in the layout test.
TEST(ShippedSettings, EveryLanguageSectionIsListed) {
    const mq::IniFile ini(shippedFile());
    std::vector<std::string> others{"MQUIL", "PRODUCTS"};
    const auto pages = mq::tryParseInt(ini.read("PRODUCTS", "Pages", ""));
    ASSERT_TRUE(pages.has_value());
    for (int page = 1; page <= *pages; ++page)
        others.push_back(ini.read("PRODUCTS", "P" + std::to_string(page), ""));
    std::vector<std::string> languages;
    for (const std::string& section : ini.sections())
        if (std::none_of(others.begin(), others.end(),
                         [&](const std::string& other) { return mq::equalsNoCase(section, other); }))
            languages.push_back(section);
    std::vector<std::string> listed;
    for (const Language& language : mq::test::kShippedLanguages)
        listed.push_back(language.section);
    EXPECT_EQ(languages, listed);
}

TEST(ShippedSettings, StartsInEnglishWithoutExtensionPagesOrEditor) {
    const mq::IniFile ini(shippedFile());
    struct Row {
        const char* section;
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {"MQUIL", "Language", "ENGLISH"},     {"MQUIL", "Music", "ON"},
        {"MQUIL", "Product_Extension", "NO"}, {"MQUIL", "DEBUG", "NO"},
        {"MQUIL", "Product_Path", "./"},      {"PRODUCTS", "Pages", "0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ini.find(row.section, row.key), row.value) << row.section << " " << row.key;
}

std::vector<std::string> memoLines(const mq::SettingsReader& reader, const mq::LoaderTable& table) {
    std::vector<std::string> lines;
    for (const auto& t : mq::loadTexts(reader, table))
        if (t.kind == mq::TargetKind::MemoLine) lines.push_back(t.text);
    return lines;
}

// The quoted values must keep the blanks at the ends of the lines.
TEST(ShippedSettings, EnglishMemosAreTheBuiltInLines) {
    const auto reader = shippedWithLanguage("ENGLISH");
    EXPECT_EQ(memoLines(reader, mq::texts::FormFileCache),
              (std::vector<std::string>{
                  "This calculation uses a default 400KB file cache per client ",
                  "memory requirement. The decrease as the user community size ",
                  "increases is based on assumptions regarding increased repetitive ",
                  "use of shared data (temporal and spacial locality) within the ",
                  "cache. Change of the formula happens at 100, 250 and 500 ",
                  "users (divides the filecache by two) and has a major impact on ",
                  "the total amount of memory.",
                  "If you know how much each user might cache then you can ",
                  "change the clients file cache value below.",
              }));
    EXPECT_EQ(memoLines(reader, mq::texts::FormHLPpq),
              (std::vector<std::string>{
                  "Postora calculations are currently under investigation, ",
                  "so these values shown may change:",
                  " - Core engine components: 4mb; ",
                  " - Seekdex Indexing: 4mb;",
                  " - Active User: 44kb each",
                  " - TCP/File-Threads: 2mb each;",
                  " - Stack: 1.3mb;  ",
                  "Make sure you pay attention to the number of threads allocated for the ",
                  "Post Office agent. The value calculated is a more or less high-end ",
                  "value and assumes users being concurrently active at the same time.",
              }));
}

} // namespace
