// Widget-free rules of the viewer: picture placement, the address box's
// "www." shortcut, links in clip text, the address history file.
#include "viewer/AddressHistory.h"
#include "viewer/FitImage.h"
#include "viewer/WebAddress.h"
#include "viewer/WelcomePage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cb;

namespace {

struct FitCase {
    QSize picture, pane;
    int percent;
    QRect rect;
};

} // namespace

TEST(FitImage, KeepsSmallPicturesCentredAndShrinksLargeOnesByWholePercent)
{
    const FitCase cases[] = {
        // fits: own size, centred at (pane - picture - 5) / 2
        {{100, 50}, {400, 300}, 100, {147, 122, 100, 50}},
        {{390, 290}, {400, 300}, 100, {2, 2, 390, 290}},          // exactly the pane less 10
        {{391, 100}, {400, 300}, 99, {4, 98, 387, 99}},           // one pixel too wide: 99 %
        {{800, 600}, {400, 300}, 48, {5, 3, 384, 288}},           // 49 % would be 392 wide
        {{100, 1000}, {400, 300}, 29, {183, 2, 29, 290}},         // tall: height decides
        {{1920, 1080}, {640, 480}, 32, {10, 65, 614, 345}},
        {{5, 5}, {5, 5}, 1, {0, 0, 0, 0}},                        // pane under 10 px: 1 %, top left
    };
    for (const FitCase& c : cases) {
        const FitResult r = fitImage(c.picture, c.pane);
        EXPECT_EQ(r.percent, c.percent) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(r.rect, c.rect) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST(FitImage, ChosenPercentIsTheLargestThatFits)
{
    const QSize pane(333, 217);
    for (int w = 1; w < 1400; w += 37) {
        for (int h = 1; h < 1400; h += 53) {
            const FitResult r = fitImage({w, h}, pane);
            const auto fits = [&](int p) { return w * p / 100 <= pane.width() - 10 && h * p / 100 <= pane.height() - 10; };
            ASSERT_TRUE(fits(r.percent)) << w << "x" << h;
            if (r.percent < 100)
                ASSERT_FALSE(fits(r.percent + 1)) << w << "x" << h;
            EXPECT_EQ(r.rect.size(), QSize(w * r.percent / 100, h * r.percent / 100));
        }
    }
}

TEST(FitImage, ScrollAndStretchModes)
{
    EXPECT_EQ(pictureRect(ImageMode::Scroll, {800, 600}, {400, 300}), QRect(0, 0, 800, 600));
    EXPECT_EQ(pictureRect(ImageMode::Stretch, {80, 60}, {400, 300}), QRect(0, 0, 400, 300));
    EXPECT_EQ(pictureRect(ImageMode::Scale, {80, 60}, {400, 300}), QRect(157, 117, 80, 60));
    EXPECT_EQ(pictureRect(ImageMode::Scale, {800, 600}, {400, 300}), QRect(5, 3, 384, 288));
    EXPECT_EQ(imageModeFromSetting(0), ImageMode::Scroll);
    EXPECT_EQ(imageModeFromSetting(1), ImageMode::Scale);
    EXPECT_EQ(imageModeFromSetting(2), ImageMode::Stretch);
    EXPECT_EQ(imageModeFromSetting(7), ImageMode::Scroll);
    EXPECT_EQ(fitImage({}, {400, 300}).rect.size(), QSize(0, 0));
}

TEST(WebAddress, WwwRuleOnlyForExactlyWwwDot)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"www.", QString("http://www.")},
        {"www", std::nullopt},
        {"WWW.", std::nullopt},
        {"www.a", std::nullopt},
        {" www.", std::nullopt},
        {"http://www.", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(applyWwwRule(typed), expected) << typed.toStdString();
}

TEST(WebAddress, TypedAddressesAndLaunchableSchemes)
{
    EXPECT_EQ(addressFromTyped("example.com").toString(), "http://example.com");
    EXPECT_EQ(addressFromTyped("  https://a.org/x?q=1 ").toString(), "https://a.org/x?q=1");
    EXPECT_FALSE(addressFromTyped("   ").isValid());

    const std::pair<const char*, bool> external[] = {
        {"http://a.com", true}, {"https://a.com", true}, {"ftp://a.com", true}, {"mailto:x@a.com", true},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"data:text/html,x", false},
        {"smb://host/share", false}, {"", false},
    };
    for (const auto& [url, ok] : external)
        EXPECT_EQ(isExternallyLaunchable(QUrl(url)), ok) << url;
    EXPECT_TRUE(isBrowsable(QUrl("https://a.com/")));
    EXPECT_FALSE(isBrowsable(QUrl("mailto:x@a.com")));
    EXPECT_FALSE(isBrowsable(QUrl("file:///home")));
}

TEST(WebAddress, HttpAddressUnderColumn)
{
    const QString line = "see http://a.com/x and http://b.org more";
    struct Case {
        int column;
        QString expected; // "" for none
    } cases[] = {
        {0, ""},                   // "see"
        {4, "http://a.com/x"},     // on the "h"
        {17, "http://a.com/x"},    // last character of the address
        {18, ""},                  // the space after it
        {20, ""},                  // "and"
        {27, "http://b.org"},      // the second address
        {38, ""},                  // "more"
    };
    for (const Case& c : cases) {
        const auto span = httpAddressAt(line, c.column);
        EXPECT_EQ(span ? span->text : QString(), c.expected) << c.column;
    }
    EXPECT_FALSE(httpAddressAt("only https://secure.example/", 8));
    const auto atEnd = httpAddressAt("go to http://end.example/path", 10);
    ASSERT_TRUE(atEnd);
    EXPECT_EQ(atEnd->text, "http://end.example/path");
    EXPECT_EQ(atEnd->start, 6);
}

class AddressHistoryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("_history"); }
    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(AddressHistoryTest, SameAddressTwiceAddsOneLine)
{
    AddressHistory h(path());
    EXPECT_TRUE(h.load().isEmpty()); // missing file
    EXPECT_TRUE(h.record("http://b.example/"));
    EXPECT_FALSE(h.record("http://b.example/"));
    EXPECT_TRUE(h.record("http://a.example/"));
    EXPECT_EQ(fileBytes(), "http://b.example/\nhttp://a.example/\n");
    EXPECT_EQ(h.load(), QStringList({"http://a.example/", "http://b.example/"})); // shown sorted
}

TEST_F(AddressHistoryTest, WholeLinesCountNotSubstrings)
{
    AddressHistory h(path());
    ASSERT_TRUE(h.record("http://r.example/?to=http://a.example/"));
    EXPECT_TRUE(h.record("http://a.example/"));
}

TEST_F(AddressHistoryTest, ExistingFileWithoutFinalBreakAndCrLf)
{
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("http://old.example/\r\nhttp://old.example/\r\n\r\nhttp://last.example/");
    }
    AddressHistory h(path());
    EXPECT_EQ(h.load(), QStringList({"http://last.example/", "http://old.example/"}));
    EXPECT_FALSE(h.record("http://old.example/"));
    EXPECT_TRUE(h.record("http://new.example/"));
    EXPECT_TRUE(fileBytes().endsWith("http://last.example/\nhttp://new.example/\n"));
}

TEST_F(AddressHistoryTest, TextPagesAndLineBreaksAreNotRecorded)
{
    AddressHistory h(path());
    EXPECT_FALSE(h.record("about:blank"));
    EXPECT_FALSE(h.record("data:text/html;charset=UTF-8,%3Chtml%3E"));
    EXPECT_FALSE(h.record("http://a.example/\nhttp://evil.example/"));
    EXPECT_FALSE(h.record(""));
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(h.record("file:///tmp/index.html"));
    EXPECT_TRUE(h.clear());
    EXPECT_FALSE(QFile::exists(path()));
}

TEST(WelcomePage, WrittenOnceNeverOverwritten)
{
    QTemporaryDir dir;
    const QString page = ensureWelcomePage(dir.path());
    ASSERT_EQ(page, QDir(dir.path()).filePath("index.html"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Welcome to Cuttlebox"));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>mine</p>");
    f.close();
    EXPECT_EQ(ensureWelcomePage(dir.path()), page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "<p>mine</p>");
    EXPECT_TRUE(ensureWelcomePage(dir.filePath("no/such/folder")).isEmpty());
}
