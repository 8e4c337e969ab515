#pragma once
// The guide in a window of the program's own, for a desktop where no
// browser can be launched: the pages as a text browser shows them, links
// inside the guide followed, the window reused by every later request.
#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace cb {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page at the address's anchor and brings the window forward.
    void showPage(const QUrl& url);
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

} // namespace cb
