#include "paste/KeystrokeScript.h"

#include "platform/EventLoopWait.h"
#include "platform/SendKeys.h"

#include <QRegularExpression>

#include <limits>

namespace cb {
namespace {

struct NamedKey {
    const char* name;
    int key;
};

constexpr NamedKey kNamedKeys[] = {
    {"BKSP", Qt::Key_Backspace}, {"INS", Qt::Key_Insert},       {"DEL", Qt::Key_Delete},
    {"ENTER", Qt::Key_Return},   {"ESCAPE", Qt::Key_Escape},    {"TAB", Qt::Key_Tab},
    {"LEFT", Qt::Key_Left},      {"RIGHT", Qt::Key_Right},      {"UP", Qt::Key_Up},
    {"DOWN", Qt::Key_Down},      {"PAGE DOWN", Qt::Key_PageDown}, {"PAGE UP", Qt::Key_PageUp},
};

// Keypad keys in the order a NUM token sends them.
constexpr NamedKey kKeypadKeys[] = {
    {"PLUS", Qt::Key_Plus},
    {"SUB", Qt::Key_Minus},
    {"DIV", Qt::Key_Slash},
    {"MULT", Qt::Key_Asterisk},
};

// F1 ... F24 exist as keys; the digits must be all there is after the "F".
int functionKeyNumber(const QString& token)
{
    if (token.size() < 2 || token.front() != QLatin1Char('F'))
        return 0;
    bool ok = false;
    const int n = QStringView(token).mid(1).toInt(&ok);
    return ok && n >= 1 && n <= 24 ? n : 0;
}

class ScriptSender {
public:
    ScriptSender(Desktop& desktop, const KeystrokeScriptOptions& options)
        : m_desktop(desktop), m_options(options), m_keys(desktop)
    {
        m_keys.setLetEventsRun(options.letEventsRun);
    }

    bool sendLine(const QString& line)
    {
        if (line.isEmpty())
            return true;
        if (line.size() >= 2 && line.startsWith(QLatin1Char('{')) && line.endsWith(QLatin1Char('}')))
            return sendKeyLine(QStringView(line).mid(1, line.size() - 2).toString());
        return typeText(line);
    }

private:
    void pump()
    {
        if (m_options.letEventsRun)
            letPendingEventsRun();
    }

    bool event(int key, bool down)
    {
        const bool ok = m_desktop.sendKey(key, down);
        pump();
        return ok;
    }

    bool tap(int key)
    {
        const bool down = event(key, true);
        return event(key, false) && down;
    }

    // Text as characters; control characters have no key to type them with.
    bool typeText(const QString& text)
    {
        QString typable;
        typable.reserve(text.size());
        for (QChar c : text)
            if (c == QLatin1Char('\t') || c.category() != QChar::Other_Control)
                typable.append(c);
        return typable.isEmpty() || m_keys.SendText(typable);
    }

    bool sendKeyLine(const QString& inner)
    {
        bool ok = true;
        {
            ModifierGuard guard(m_desktop);
            for (const QString& token : inner.split(QLatin1Char('+')))
                ok = sendToken(guard, token) && ok;
            // Every key line ends with all three released, pressed here or not.
            for (int key : {Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Control}) {
                ok = guard.release(key) && ok;
                pump();
            }
        }
        return ok;
    }

    bool sendToken(ModifierGuard& guard, const QString& token)
    {
        const QString upper = token.toUpper();
        if (upper == QLatin1String("ALT") || upper == QLatin1String("SHIFT") || upper == QLatin1String("CTRL")) {
            const int key = upper == QLatin1String("ALT")     ? Qt::Key_Alt
                            : upper == QLatin1String("SHIFT") ? Qt::Key_Shift
                                                              : Qt::Key_Control;
            const bool ok = guard.press(key);
            pump();
            return ok;
        }
        if (token.startsWith(QLatin1String("NUM"))) {
            bool ok = true;
            for (const NamedKey& k : kKeypadKeys)
                if (token.contains(QLatin1String(k.name)))
                    ok = tap(k.key | Qt::KeypadModifier) && ok;
            return ok;
        }
        if (const int n = functionKeyNumber(token))
            return tap(Qt::Key_F1 + n - 1);
        for (const NamedKey& k : kNamedKeys)
            if (upper == QLatin1String(k.name))
                return tap(k.key);
        if (upper.startsWith(QLatin1String("WAIT:"))) {
            pause(keystrokeWaitMs(token));
            return true;
        }
        return typeText(token.toLower());
    }

    void pause(int ms)
    {
        ms = qBound(0, ms, m_options.maxWaitMs);
        ms = qMin(ms, qMax(0, m_options.maxTotalWaitMs - m_waited));
        m_waited += ms;
        if (m_options.wait)
            m_options.wait(ms);
        else if (ms > 0)
            letEventsRunFor(ms); // capture, timers and paints go on meanwhile
    }

    Desktop& m_desktop;
    const KeystrokeScriptOptions& m_options;
    TSendKeys m_keys;
    int m_waited = 0;
};

} // namespace

int keystrokeWaitMs(const QString& token)
{
    const qsizetype colon = token.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return 0;
    bool ok = false;
    const qlonglong n = QStringView(token).mid(colon + 1).toLongLong(&ok);
    if (!ok || n <= 0)
        return 0;
    return int(qMin<qlonglong>(n, std::numeric_limits<int>::max()));
}

bool SendKeystrokeScript(Desktop& desktop, const QString& script, const KeystrokeScriptOptions& options)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    ScriptSender sender(desktop, options);
    bool ok = true;
    for (const QString& line : script.split(lineBreak))
        ok = sender.sendLine(line) && ok;
    return ok;
}

bool SendAltNumpadChar(Desktop& desktop, char32_t ch)
{
    return desktop.typeCharacter(ch);
}

} // namespace cb
