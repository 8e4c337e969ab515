// The paste picker on the real X server: it opens at the caret our target
// application exposes over the accessibility bus (or at the pointer when
// there is none), stays in the work area, takes real key presses, and pastes
// the picked clip into the target with a real Ctrl+V.
#include "PlatformX11World.h"
#include "TestSupport.h"

#include "CaptureParts.h"
#include "paste/PastePicker.h"
#include "platform/SendKeys.h"
#include "platform/WindowSearch.h"
#include "store/ClipRows.h"
#include "store/SettingsTable.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace cbtest {
namespace {

class PickerX11 : public ::testing::Test, protected CaptureParts {
protected:
    void SetUp() override
    {
        world = std::make_unique<X11World>();
        if (!world->x11.isAvailable())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(dir.isValid());
        openStore();
        session.trashCategoryId = 1;
        picker = std::make_unique<cb::PastePicker>(world->x11, store, prefs, session);
        picker->pasteClip = [this](qint64 id) {
            const auto clip = cb::readClip(store, id);
            if (!clip)
                return false;
            pasted << id;
            session.ownClipboardWrite = true;
            return world->x11.setClipboard({{QStringLiteral("text/plain;charset=utf-8"), clip->name.toUtf8()},
                                            {QStringLiteral("UTF8_STRING"), clip->name.toUtf8()}});
        };
        QObject::connect(picker.get(), &cb::PastePicker::pickerShown, [this](cb::TfrmCTRLV* form) {
            shownAt = form->frameGeometry();
            preselected = form->selectedRow();
            if (whenShown)
                whenShown(*form);
        });
        QObject::connect(picker.get(), &cb::PastePicker::finished, [this] { ++finished; });
    }
    void TearDown() override
    {
        picker.reset();
        if (xlogo) {
            xlogo->kill(); // by its own PID
            xlogo->waitForFinished(2000);
        }
    }

    qint64 add(const QString& name)
    {
        cb::ClipRecord r;
        r.catId = kDefaultCat;
        r.name = name;
        r.type = QStringLiteral("Text");
        r.date = QStringLiteral("12/16/2026 12:00:00");
        return cb::insertClip(store, r, name.toUtf8());
    }
    // The target's caret as the target itself reports it.
    QRect targetCaret(cb::WindowId target)
    {
        const QStringList parts = world->targetRecord(target, QStringLiteral("caret")).split(' ');
        if (parts.size() != 4)
            return {};
        return QRect(parts[0].toInt(), parts[1].toInt(), qMax(1, parts[2].toInt()), parts[3].toInt());
    }
    // A real key press into whatever has the focus.
    void tap(int key)
    {
        world->x11.sendKey(key, true);
        world->x11.sendKey(key, false);
    }
    void runPicker()
    {
        shownAt = {};
        const int before = finished;
        // A picker that failed to close would hold the test in its loop.
        QTimer::singleShot(8000, picker.get(), [this] {
            if (picker->picker()) {
                ADD_FAILURE() << "the picker did not close";
                picker->picker()->reject();
            }
        });
        QTimer::singleShot(0, picker.get(), &cb::PastePicker::run);
        ASSERT_TRUE(waitFor([&] { return finished > before; }, 10000));
    }

    std::unique_ptr<X11World> world;
    std::unique_ptr<cb::PastePicker> picker;
    std::unique_ptr<QProcess> xlogo;
    std::function<void(cb::TfrmCTRLV&)> whenShown;
    QList<qint64> pasted;
    QRect shownAt;
    int preselected = -1;
    int finished = 0;
};

TEST_F(PickerX11, OpensAtTheTargetsCaretAndPastesTheSecondNewest)
{
    add(QStringLiteral("oldest"));
    const qint64 second = add(QStringLiteral("second newest"));
    add(QStringLiteral("newest"));
    const cb::WindowId target = world->openTarget(QStringLiteral("Picker Target"));
    ASSERT_NE(target, 0u);
    world->x11.typeCharacter(U'a');
    cb::TSendKeys(world->x11).SendText(QStringLiteral("bc\nhello "));
    ASSERT_TRUE(waitFor([&] { return world->targetText(target) == QStringLiteral("abc\nhello "); }));
    const QRect caret = targetCaret(target);
    ASSERT_TRUE(caret.isValid());

    whenShown = [&](cb::TfrmCTRLV& form) {
        // Screenshot of the picker over the target, for a look.
        EXPECT_TRUE(cbtest::saveScreenshot(world->x11.grabScreen(), QStringLiteral("picker-x11.png")));
        ASSERT_TRUE(waitFor([&] { return world->x11.foregroundWindow() == cb::WindowId(form.winId()); }, 3000));
        tap(Qt::Key_Return);
    };
    runPicker();
    EXPECT_LE(qAbs(shownAt.left() - caret.left()), 4) << shownAt.left() << " vs " << caret.left();
    EXPECT_LE(qAbs(shownAt.top() - (caret.bottom() + 1)), 6) << shownAt.top() << " vs " << caret.bottom();
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(pasted, QList<qint64>{second});
    EXPECT_TRUE(waitFor([&] { return world->targetText(target) == QStringLiteral("abc\nhello second newest"); }))
        << world->targetText(target).toStdString();
    EXPECT_EQ(world->x11.foregroundWindow(), target);
}

TEST_F(PickerX11, StaysInTheWorkAreaNearTheBottomRightCorner)
{
    add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    const cb::WindowId target = world->openTarget(QStringLiteral("Corner Target"));
    ASSERT_NE(target, 0u);
    const QRect area = world->x11.workArea();
    // The window's bottom-right corner past the screen's: its caret is near
    // the corner, under where a panel would be.
    X11World::run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(target),
                                              QString::number(area.right() - 120), QString::number(area.bottom() - 60)});
    ASSERT_TRUE(waitFor([&] {
        const auto info = world->x11.windowInfo(target);
        return info && info->geometry.top() > area.bottom() - 200;
    }));
    cb::TSendKeys(world->x11).SendText(QStringLiteral("corner"));
    ASSERT_TRUE(waitFor([&] { return world->targetText(target) == QStringLiteral("corner"); }));
    whenShown = [&](cb::TfrmCTRLV& form) { form.reject(); };
    runPicker();
    ASSERT_TRUE(shownAt.isValid());
    EXPECT_TRUE(area.contains(shownAt)) << "picker " << shownAt.x() << "," << shownAt.y() << " " << shownAt.width()
                                        << "x" << shownAt.height() << " area " << area.width() << "x" << area.height();
    EXPECT_GE(shownAt.right(), area.right() - 10);
    EXPECT_GE(shownAt.bottom(), area.bottom() - 80);
    EXPECT_TRUE(pasted.isEmpty());
}

TEST_F(PickerX11, WithoutAReadableCaretItOpensAtThePointer)
{
    add(QStringLiteral("a"));
    xlogo = std::make_unique<QProcess>();
    xlogo->start(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), QStringLiteral("200x200+50+50")});
    ASSERT_TRUE(waitFor([&] {
        const cb::WindowId w = cb::HandleFromTitle(world->x11, QStringLiteral("xlogo"));
        return w && cb::MakeWindowActive(world->x11, w, nullptr, 500);
    }, 8000));
    X11World::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    ASSERT_TRUE(waitFor([&] { return world->x11.pointerPosition() == QPoint(400, 300); }));
    whenShown = [&](cb::TfrmCTRLV& form) { form.reject(); };
    runPicker();
    EXPECT_EQ(shownAt.topLeft(), QPoint(400, 300));
}

TEST_F(PickerX11, AnotherWindowBecomingActiveClosesItWithoutPasting)
{
    add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    const cb::WindowId target = world->openTarget(QStringLiteral("Switch Target"));
    ASSERT_NE(target, 0u);
    whenShown = [&](cb::TfrmCTRLV& form) {
        ASSERT_TRUE(waitFor([&] { return world->x11.foregroundWindow() == cb::WindowId(form.winId()); }, 3000));
        // The user clicks into the other program.
        X11World::run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(target)});
    };
    runPicker();
    EXPECT_TRUE(pasted.isEmpty());
    waitFor([] { return false; }, 200);
    EXPECT_EQ(world->targetText(target), QString());
}

TEST_F(PickerX11, OurOwnWindowInFrontGetsAPlainCtrlV)
{
    add(QStringLiteral("clip"));
    QLineEdit own;
    own.setWindowTitle(QStringLiteral("Cuttlebox"));
    own.show();
    own.activateWindow();
    session.mainWindow = cb::WindowId(own.winId());
    ASSERT_TRUE(waitFor([&] {
        return cb::MakeWindowActive(world->x11, session.mainWindow, nullptr, 500) && own.hasFocus();
    }, 5000));
    // Qt's own clipboard: our window reads it without a round trip.
    QGuiApplication::clipboard()->setText(QStringLiteral("from clipboard"));
    runPicker();
    EXPECT_FALSE(shownAt.isValid());
    EXPECT_TRUE(waitFor([&] { return own.text() == QStringLiteral("from clipboard"); }, 3000))
        << own.text().toStdString();
    EXPECT_TRUE(pasted.isEmpty());
}

} // namespace
} // namespace cbtest
