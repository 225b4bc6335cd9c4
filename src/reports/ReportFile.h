#pragma once

#include <QString>

#include <optional>

class QTemporaryFile;

namespace helvant {

// A report is written beside its target under another name and then renamed over it, so a failed
// or broken off save never leaves half a report under the report's name.
namespace ReportFile {

// The part file a report at target is written into first: in target's folder, its owner's alone,
// removing itself unless put in place.
QString partTemplate(const QString& target);

// Gives the written part (still open) the target's name: flushed to the disk first, so after a
// power cut the name never stands for contents that were still in memory; over an existing file
// it keeps that file's mode. The reason when it fails (the part then removes itself).
std::optional<QString> putInPlace(QTemporaryFile& part, const QString& target);

} // namespace ReportFile

} // namespace helvant
