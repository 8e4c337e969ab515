#pragma once
// The printing dialogs as a seam: the real ones are Qt's print, preview and
// page setup dialogs; tests answer them and point the printer at PDF files.
#include <functional>

class QPrinter;
class QWidget;

namespace cb {

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The system print dialog; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, int pageCount) = 0;
    // The modal preview; paint is called for every (re)drawing.
    virtual void preview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) = 0;
    // Page setup on the shared printer; false when cancelled.
    virtual bool pageSetup(QPrinter& printer) = 0;
    // Called before each print job starts (tests give each its own file).
    virtual void beforeJob(QPrinter&) {}
};

// Qt's dialogs over the given parent window.
class QtPrintDialogs : public PrintDialogs {
public:
    explicit QtPrintDialogs(QWidget* parent) : m_parent(parent) {}
    bool choosePrinter(QPrinter& printer, int pageCount) override;
    void preview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) override;
    bool pageSetup(QPrinter& printer) override;

private:
    QWidget* m_parent;
};

} // namespace cb
