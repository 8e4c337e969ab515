#pragma once
// Export Category List: the rows of the clip list as a list file (".TXT"),
// a TAB-delimited file (".CSV") or an HTML table (".HTM", ".HTML"). The
// formats work on a plain snapshot of the list, so they need no widgets.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace cb {

class ClipListModel;

struct ExportCell {
    QString text;
    QColor textColor;     // invalid: the list's default text colour
    bool bold = false, italic = false, underline = false;
};

struct ExportTable {
    QStringList captions;            // creation order
    std::vector<int> widths;         // pixels, creation order
    std::vector<int> displayOrder;   // logical column at each displayed position
    std::vector<std::vector<ExportCell>> rows; // cells in creation order
    std::vector<int> icons;          // the row's place in the image list (8, 9, 10, 16, 17)
    QColor headerColor = QColor(0xB4, 0xB4, 0xB4); // the active-border colour
    QColor cellColor = Qt::white;    // the list's background
    bool linksShown = true;          // DisableURLs not "1"

    int columnCount() const { return int(captions.size()); }
    int rowCount() const { return int(rows.size()); }
};

enum class ExportFormat { None, List, Delimited, Html };
// By the file name's extension, without regard to case.
ExportFormat exportFormatFor(const QString& path);

// The list file: UTF-16LE with BOM, CR LF.
QByteArray exportListFile(const ExportTable& table);
// TAB-delimited rows: UTF-16LE with BOM, CR LF; empty when the list is empty.
QByteArray exportDelimited(const ExportTable& table);
// The HTML table after a line declaring UTF-8, CR LF; empty when the list is
// empty.
QByteArray exportHtml(const ExportTable& table);
// The file for a format (empty: no file is written).
QByteArray exportBytes(const ExportTable& table, ExportFormat format);

// Snapshot of the list's rows with their cells as the list shows them (the
// full clip name). Widths and order are the view's; colours as it paints.
ExportTable exportTableFrom(const ClipListModel& model, const std::vector<int>& widths,
                            const std::vector<int>& displayOrder);

// The text of a list-file cell: simple mark-up removed (<BR> and <HR> become
// line breaks), then CR -> TAB and LF -> character 8.
QString listFileCellText(const QString& text);

} // namespace cb
