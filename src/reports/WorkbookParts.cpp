/*
 * Builds the fixed XML parts of an .xlsx package as whole strings: the content types, the package
 * and workbook relationships, the document properties, the workbook's sheet list, and the styles
 * part. The parts must agree on sheet numbering: sheet i is worksheets/sheetI.xml and relationship
 * rIdI, and the styles relationship takes the next id after the last sheet. Sheet names are
 * escaped as element text in the properties and as attribute values in the workbook. stylesXml
 * turns the writer's per-cell looks into shared font, fill and border tables, plus one cell format
 * per look, keeping each look's index as its format number.
 */
#include "reports/WorkbookParts.h"

#include "reports/XlsxText.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace helvant::xlsx {

namespace {

constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kOfficeRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

} // namespace

// Every worksheet part needs its own override, numbered from 1 exactly as workbookRelationshipsXml
// names its targets; the rels and xml defaults cover every other part.
std::string contentTypesXml(int sheetCount) {
    std::string x(kXmlDeclaration);
    x += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/docProps/app.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
         "<Override PartName=\"/docProps/core.xml\" "
         "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    for (int i = 1; i <= sheetCount; ++i)
        x += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
             ".xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    x += "</Types>";
    return x;
}

// The package root refers to three parts by fixed ids: rId1 is the workbook, rId2 the core
// properties and rId3 the extended properties.
std::string rootRelationshipsXml() {
    std::string x(kXmlDeclaration);
    x += "<Relationships xmlns=\"";
    x += kRelationshipsNs;
    x += "\"><Relationship Id=\"rId1\" Type=\"";
    x += kOfficeRelationship;
    x += "officeDocument\" Target=\"xl/workbook.xml\"/>"
         "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
         "Target=\"docProps/core.xml\"/><Relationship Id=\"rId3\" Type=\"";
    x += kOfficeRelationship;
    x += "extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
    return x;
}

std::string appPropertiesXml(const QStringList& sheetNames) {
    // The count appears twice: once in the heading pair and once as the size of the titles vector,
    // which then lists exactly that many names.
    const std::string count = std::to_string(sheetNames.size());
    std::string x(kXmlDeclaration);
    x += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
         "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
         "<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity>"
         "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"2\" baseType=\"variant\">"
         "<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
         count +
         "</vt:i4></vt:variant></vt:vector></HeadingPairs>"
         "<TitlesOfParts><vt:vector size=\"" +
         count + "\" baseType=\"lpstr\">";
    for (const QString& name : sheetNames) {
        x += "<vt:lpstr>";
        // The names are element text here, so quotes and tabs are written as they are.
        appendEscaped(x, name, false);
        x += "</vt:lpstr>";
    }
    x += "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate>"
         "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged>"
         "<AppVersion>12.0000</AppVersion></Properties>";
    return x;
}

std::string corePropertiesXml() {
    std::string x(kXmlDeclaration);
    x += "<cp:coreProperties "
         "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
         "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy></cp:coreProperties>";
    return x;
}

// sheetId and r:id are both the sheet's position plus 1, so r:id="rId3" refers to the worksheet
// relationship that workbookRelationshipsXml numbers 3.
std::string workbookXml(const QStringList& sheetNames) {
    std::string x(kXmlDeclaration);
    x += "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
         "<workbookPr/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" "
         "windowHeight=\"9660\"/></bookViews><sheets>";
    for (int i = 0; i < sheetNames.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        x += "<sheet name=\"";
        // Written inside a double-quoted attribute, so quotes, tabs and line breaks in the name
        // are escaped.
        appendEscaped(x, sheetNames[i], true);
        x += "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
    }
    x += "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
    return x;
}

// The styles relationship follows the worksheets. With three sheets, rId1 to rId3 are the
// worksheets and rId4 is styles.
std::string workbookRelationshipsXml(int sheetCount) {
    std::string x(kXmlDeclaration);
    x += "<Relationships xmlns=\"";
    x += kRelationshipsNs;
    x += "\">";
    for (int i = 1; i <= sheetCount; ++i) {
        x += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"";
        x += kOfficeRelationship;
        x += "worksheet\" Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
    }
    x += "<Relationship Id=\"rId" + std::to_string(sheetCount + 1) + "\" Type=\"";
    x += kOfficeRelationship;
    x += "styles\" Target=\"styles.xml\"/></Relationships>";
    return x;
}

namespace {

// The size used for a look whose fontSize is 0, and the size of font 0.
constexpr int kDefaultFontSize = 11;

// Weights 2 and 3 are kThin and kMedium, weight 1 gives a hair line, and any other weight gives a
// thick one.
const char* borderName(std::uint8_t weight) {
    switch (weight) {
    case 1:
        return "hair";
    case SheetWriter::kThin:
        return "thin";
    case SheetWriter::kMedium:
        return "medium";
    default:
        return "thick";
    }
}

// The distinct values of one kind, numbered in the order first met; value 0 is given.
template <typename Key> class Numbering {
public:
    // The first value passed gets id 0, so the default font, the empty fill and the border with no
    // edges come first in their tables.
    explicit Numbering(const Key& first) { idOf(first); }
    // try_emplace offers the next free id. An existing key keeps its old id and nothing is
    // appended, so order()[id] is always the key with that id. For example, idOf(a) returns 0,
    // idOf(b) returns 1 and idOf(a) again returns 0.
    int idOf(const Key& key) {
        const auto [it, added] = m_ids.try_emplace(key, static_cast<int>(m_order.size()));
        if (added)
            m_order.push_back(key);
        return it->second;
    }
    const std::vector<Key>& order() const { return m_order; }

private:
    std::map<Key, int> m_ids;
    std::vector<Key> m_order;
};

} // namespace

// Produces one cell format per entry of xfs, in input order, so a cell's style id is its format
// number. Fonts, fills and borders are shared between the looks that have equal values.
std::string stylesXml(const std::vector<SheetWriter::Style>& xfs) {
    using Font = std::pair<int, bool>; // size, bold
    using Border = std::array<std::uint8_t, 4>;
    Numbering<Font> fonts(Font{kDefaultFontSize, false});
    Numbering<int> fills(0); // fill 1 is the pattern every workbook carries; colours from 2 on
    // Reserves id 1 for the gray125 pattern written below, so the first colour gets id 2. With
    // fill 35 on some looks, the order becomes 0, -1, 35 and those looks get fillId 2.
    fills.idOf(-1);
    Numbering<Border> borders(Border{});
    struct Xf {
        int font, fill, border;
        const SheetWriter::Style* style;
    };
    std::vector<Xf> cells;
    cells.reserve(xfs.size());
    for (const SheetWriter::Style& s : xfs) {
        // A size of 0 becomes 11, so a look with size 0 and a look with size 11 share font 0 when
        // neither is bold.
        const int font = fonts.idOf(Font{s.fontSize == 0 ? kDefaultFontSize : s.fontSize, s.bold});
        // A look without a fill uses id 0 directly and never enters the numbering.
        const int fill = s.fill == 0 ? 0 : fills.idOf(s.fill);
        const int border = borders.idOf(Border{s.border[0], s.border[1], s.border[2], s.border[3]});
        // Keeps a pointer into xfs, which the caller's vector must keep valid until the loop below
        // has read it.
        cells.push_back({font, fill, border, &s});
    }

    std::string x(kXmlDeclaration);
    x += "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    x += "<fonts count=\"" + std::to_string(fonts.order().size()) + "\">";
    for (const auto& [size, bold] : fonts.order()) {
        x += bold ? "<font><b/>" : "<font>";
        x += "<sz val=\"" + std::to_string(size) +
             "\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/><family val=\"2\"/></font>";
    }
    x += "</fonts><fills count=\"" + std::to_string(fills.order().size()) + "\">";
    x +=
        "<fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    // Writes one fill for each id from 2 on, so every fillId given above has its entry at the same
    // position.
    for (std::size_t i = 2; i < fills.order().size(); ++i) {
        // Only the highlight is known (SheetWriter refuses other colours).
        x += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFCCFFCC\"/><bgColor indexed=\"64\"/>"
             "</patternFill></fill>";
    }
    x += "</fills><borders count=\"" + std::to_string(borders.order().size()) + "\">";
    for (const Border& b : borders.order()) {
        x += "<border>";
        // The file's order of the edges; the look keeps left, top, bottom, right.
        for (const auto& [edge, index] : {std::pair{"left", 0}, {"right", 3}, {"top", 1}, {"bottom", 2}}) {
            const std::uint8_t w = b[static_cast<std::size_t>(index)];
            // An edge of weight 0 is written as an empty element, which shows no line.
            if (w == 0)
                x += std::string("<") + edge + "/>";
            else
                x += std::string("<") + edge + " style=\"" + borderName(w) + "\"><color auto=\"1\"/></" +
                     edge + ">";
        }
        x += "<diagonal/></border>";
    }
    // One base format; every cell format below refers to it with xfId 0.
    x += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
         "</cellStyleXfs>";
    x += "<cellXfs count=\"" + std::to_string(cells.size()) + "\">";
    static const char* const horizontal[] = {nullptr, "left", "center", "right"};
    for (const Xf& xf : cells) {
        const SheetWriter::Style& s = *xf.style;
        // Style::horizontal indexes this table. Values 1 to 3 name the alignment; 0 and any value
        // out of range write no horizontal attribute.
        const char* h = s.horizontal > 0 && s.horizontal < 4 ? horizontal[s.horizontal] : nullptr;
        const bool centred = s.vertical == 2;
        x += "<xf numFmtId=\"0\" fontId=\"" + std::to_string(xf.font) + "\" fillId=\"" +
             std::to_string(xf.fill) + "\" borderId=\"" + std::to_string(xf.border) + "\" xfId=\"0\"";
        // Each apply flag is set only when its component differs from the default entry 0.
        if (xf.font != 0)
            x += " applyFont=\"1\"";
        if (xf.fill != 0)
            x += " applyFill=\"1\"";
        if (xf.border != 0)
            x += " applyBorder=\"1\"";
        // A look with neither a horizontal alignment nor vertical centring closes its xf empty. A
        // vertical value other than 2 writes nothing, which leaves the bottom default.
        if (h == nullptr && !centred) {
            x += "/>";
            continue;
        }
        x += " applyAlignment=\"1\"><alignment";
        if (h != nullptr)
            x += std::string(" horizontal=\"") + h + "\"";
        if (centred)
            x += " vertical=\"center\"";
        x += "/></xf>";
    }
    // A single Normal cell style is tied to base format 0.
    x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
         "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
         "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
    return x;
}

} // namespace helvant::xlsx
