#pragma once

// The parts of an .xlsx workbook package that do not depend on a sheet's contents, each complete,
// for sheets named as given (in order; the first is the active one).

#include "reports/SheetWriter.h"

#include <QStringList>

#include <string>
#include <vector>

namespace helvant::xlsx {

std::string contentTypesXml(int sheetCount);
std::string rootRelationshipsXml();
std::string appPropertiesXml(const QStringList& sheetNames);
std::string corePropertiesXml();
std::string workbookXml(const QStringList& sheetNames);
std::string workbookRelationshipsXml(int sheetCount);
// The styles part: xfs[i] is the look of cell format i (format 0 must be the default look).
std::string stylesXml(const std::vector<SheetWriter::Style>& xfs);

} // namespace helvant::xlsx
