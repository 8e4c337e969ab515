#pragma once
// How commands print: text that lines up in columns on a terminal and stays
// one record a line when piped, or JSON, one object a line.
#include "cli/CliClient.h"

#include <QJsonArray>
#include <QJsonObject>

namespace cb::cli {

void printClips(const QJsonArray& clips, bool json, const ClientStreams& streams);
void printCategories(const QJsonArray& categories, bool json, const ClientStreams& streams);
// count and status: the answer's own fields.
void printFields(const QString& command, const QJsonObject& answer, bool json, const ClientStreams& streams);
// show: the content, binary safe, to the file or standard output. Binary
// forms are not written to a terminal.
int writeContent(const QJsonObject& answer, const QString& file, const ClientStreams& streams, QString* problem);

// Columns a text takes on a terminal (wide and combining characters count).
int displayWidth(const QString& text);

} // namespace cb::cli
