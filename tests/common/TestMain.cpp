// Shared main() for every test executable: a QApplication on the offscreen
// platform (unless the caller chose one, as the desktop tests do) and private
// XDG folders, so no test touches the user's own configuration or data.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Fresh XDG folders for each test: an autostart entry, a key file or a
// setting one test writes is not found by the next.
class FreshXdgPerTest : public testing::EmptyTestEventListener {
public:
    explicit FreshXdgPerTest(const QString& root) : m_root(root) {}
    void OnTestStart(const testing::TestInfo&) override
    {
        cbtest::pointXdgAt(QStringLiteral("%1/test-%2").arg(m_root).arg(++m_count));
    }

private:
    QString m_root;
    int m_count = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir xdg;
    cbtest::pointXdgAt(xdg.filePath(QStringLiteral("start")));
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshXdgPerTest(xdg.path()));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
