// Shared main() for every test executable: a QApplication on the offscreen
// platform (unless the caller chose one, as the desktop tests do) and private
// XDG folders, so no test touches the user's own configuration or data.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir xdg;
    cbtest::pointXdgAt(xdg.path());
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
