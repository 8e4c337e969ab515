#pragma once
// The browser behind the Web Browser tab, as the viewer sees it. The web
// engine lives in a module of its own (src/webengine), loaded when the
// browser is first needed: linked into the program, it would bring up an
// OpenGL context and its libraries at every start.
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace cb {

class WebEngineView {
public:
    struct Events {
        std::function<void()> loadStarted;
        std::function<void(int)> loadProgress;
        std::function<void(bool)> loadFinished;
        std::function<void(const QString&)> titleChanged;
        std::function<void(const QUrl&)> urlChanged;
        std::function<void(const QString&)> linkHovered;
        std::function<void(const QPoint& globalPos)> contextMenu;
    };

    virtual ~WebEngineView() = default;
    virtual QWidget* widget() = 0;
    virtual void setUrl(const QUrl& url) = 0;
    // A document shown with scripts off and no access to local files.
    virtual void setHtml(const QByteArray& utf8) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void copySelection() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual bool javaScriptEnabled() const = 0;

    // Pages made from clip text (data:, about:, no scheme) never run scripts.
    static bool isTextPage(const QUrl& url)
    {
        const QString s = url.scheme().toLower();
        return s == QLatin1String("data") || s == QLatin1String("about") || s.isEmpty();
    }
};

// The module's one entry point, resolved by name.
using MakeWebEngineView = WebEngineView* (*)(QWidget* parent, const WebEngineView::Events& events);
inline constexpr const char* kMakeWebEngineViewSymbol = "cbMakeWebEngineView";

} // namespace cb
