// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "tst_workbook.h"

#include "celladdress.h"
#include "sheetchecks.h"
#include "sheeterror.h"
#include "sheettestsupport.h"
#include "workbookreader.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads a template file and small spreadsheet XML documents through WorkbookReader and checks the
// resulting sheets cell by cell. parse() puts a body between this opening and the closing tag, so
// the reading cases spell out little more than their styles and worksheets. Broken documents go
// straight to readBytes() and must raise SheetError. Other cases leave the reader aside and test
// address parsing, row deletion, merging and cell storage on a Sheet. The XML declaration and its
// line break are the first 22 characters here, and the bad documents count on that when they cut
// them off with mid(22).
const QString workbookStart = QStringLiteral(
    "<?xml version=\"1.0\"?>\n"
    "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""
    " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">");

// The bodies start with a line break, which is fine only because the opening goes in front: an XML
// declaration must be the very first thing in a document.
Workbook parse(const QString& body)
{
    return WorkbookReader::readBytes((workbookStart + body + QStringLiteral("</Workbook>")).toUtf8(), u"test.xls"_qs);
}

} // namespace

// Pins down what the template has to provide: sheet names and their order, headings, frames and
// page setup. An edit to the template that moves any of these fails here.
void WorkbookTest::template_holdsTheThreeLayouts()
{
    Workbook book = WorkbookReader::readFile(templateFile());
    QStringList names;
    for (const Sheet& s : book.sheets())
        names.append(s.name());
    QCOMPARE(names,
             QStringList({u"組合新"_qs, u"組合せ"_qs, u"アミダ"_qs, u"組合せ表"_qs, u"卓組表"_qs, u"個人票"_qs}));

    for (const QString& name : {u"組合新"_qs, u"組合せ"_qs}) {
        const Sheet& s = *book.sheet(name);
        QCOMPARE(s.text(4, 1), u"組"_qs);
        // The four group letters stand in every second column, C, E, G and I, with narrow spacer
        // columns between them.
        QCOMPARE(s.text(4, 3) + s.text(4, 5) + s.text(4, 7) + s.text(4, 9), u"ABCD"_qs);
        for (int r = 5; r <= 15; ++r) {
            // Rows 5 to 15 carry the numbers 1 to 11, hence r - 4.
            QCOMPARE(s.text(r, 1), QString::number(r - 4));
            for (int c : {3, 5, 7, 9}) {
                QVERIFY2(boxed(s.style(r, c)), qPrintable(QStringLiteral("%1 row %2 col %3").arg(name).arg(r).arg(c)));
                QVERIFY(s.text(r, c).isEmpty());
            }
            QVERIFY(!s.style(r, 2).showsWithoutText()); // spacer columns have no frame
        }
        // Asking from column 5 gives the whole title area A1:I1, since any cell of a merge answers
        // for it.
        QCOMPARE(s.mergedArea(1, 5), (CellRect{1, 1, 1, 9}));
        QVERIFY(!s.text(1, 1).isEmpty());
        QCOMPARE(s.style(5, 3).fontName, u"ＭＳ Ｐゴシック"_qs);
        // Each spacer must be less than a quarter as wide as the column to its right.
        for (int c : {2, 4, 6, 8})
            QVERIFY(s.columnWidth(c) * 4 < s.columnWidth(c + 1));
    }
    const Sheet& lottery = *book.sheet(u"アミダ"_qs);
    QVERIFY(!lottery.usedArea().has_value()); // the program writes it all
    QVERIFY(lottery.pageSetup().fitToPage);
    // Zero sets no limit on the number of pages downwards, so a long list is fitted to the page
    // width only.
    QCOMPARE(lottery.pageSetup().fitHeight, 0);
    QVERIFY(lottery.pageSetup().footer.contains(u"&P"));
    // The name block takes its horizontal alignment from the template's column format.
    QCOMPARE(lottery.style(40, 2).horizontal, HorizontalAlign::Left);
    // A4 throughout; the schedule lies on its side for its fifteen round columns.
    for (const Sheet& s : book.sheets()) {
        QCOMPARE(s.pageSetup().paperSizeIndex, 9);
        QCOMPARE(s.pageSetup().landscape, s.name() == u"組合せ表");
    }
}

// A cell's format is looked up in order: its own style, then the row's, then the column's, then
// Default. Within a style, what it leaves out comes from its parent and after that from Default.
void WorkbookTest::styles_resolveThroughParentsRowsAndColumns()
{
    Workbook book = parse(uR"(
<Styles>
 <Style ss:ID="Default" ss:Name="Normal"><Alignment ss:Vertical="Top"/><Font ss:FontName="IPAGothic" ss:Size="11"/></Style>
 <Style ss:ID="base"><Font ss:Size="14" ss:Bold="1"/>
  <Borders><Border ss:Position="Left" ss:LineStyle="Continuous" ss:Weight="2"/></Borders></Style>
 <Style ss:ID="child" ss:Parent="base"><Font ss:Bold="0"/><Alignment ss:Horizontal="Right"/>
  <Interior ss:Color="#FF0000" ss:Pattern="Solid"/></Style>
 <Style ss:ID="row"><Font ss:Size="20"/></Style>
 <Style ss:ID="col"><Font ss:Size="30"/></Style>
</Styles>
<Worksheet ss:Name="S"><Table>
 <Column ss:Index="3" ss:StyleID="col"/>
 <Row><Cell ss:StyleID="child"><Data ss:Type="String">x</Data></Cell></Row>
 <Row ss:StyleID="row"><Cell ss:Index="3"><Data ss:Type="String">y</Data></Cell></Row>
 <Row><Cell ss:Index="3"><Data ss:Type="String">z</Data></Cell><Cell><Data ss:Type="String">w</Data></Cell></Row>
</Table></Worksheet>)"_qs);
    const Sheet& s = book.at(0);

    const CellStyle& own = s.style(1, 1);
    QCOMPARE(own.fontName, u"IPAGothic"_qs);    // from Default
    QCOMPARE(own.fontSize, 14.0);               // from the parent
    // The parent sets bold to 1, so an explicit 0 in the child must count as a value and not as
    // something left out.
    QCOMPARE(own.bold, false);                  // the style's own
    QCOMPARE(own.border(Edge::Left).weight, 2); // from the parent
    QCOMPARE(own.border(Edge::Left).line, BorderLine::Continuous);
    QCOMPARE(own.border(Edge::Right).line, BorderLine::None);
    QCOMPARE(own.fillColor, u"#FF0000"_qs);
    QCOMPARE(own.horizontal, HorizontalAlign::Right);
    QCOMPARE(own.vertical, VerticalAlign::Top); // from Default

    // Column 3 asks for size 30 and row 2 for 20, and the cell at their crossing names no style of
    // its own.
    QCOMPARE(s.style(2, 3).fontSize, 20.0); // the row's format before the column's
    QCOMPARE(s.style(2, 2).fontSize, 20.0); // also where the row has no cell
    QCOMPARE(s.style(3, 3).fontSize, 30.0); // the column's
    // The cell has no Index, so it follows the one in column 3. Neither row 3 nor column 4 has a
    // format, which leaves Default.
    QCOMPARE(s.style(3, 4).fontSize, 11.0); // Default
    QCOMPARE(s.style(1, 2).fontSize, 11.0);
    QCOMPARE(s.text(3, 4), u"w"_qs);
}

// Checks how positions are counted when Index skips ahead, Span repeats an entry and a merge takes
// up the cells beside it, and also how the page options are read.
void WorkbookTest::table_followsIndexSpanAndMerges()
{
    Workbook book = parse(uR"(
<Styles><Style ss:ID="box"><Borders>
 <Border ss:Position="Left" ss:LineStyle="Continuous" ss:Weight="1"/>
 <Border ss:Position="Right" ss:LineStyle="Continuous" ss:Weight="1"/></Borders></Style></Styles>
<Worksheet ss:Name="S"><Table ss:DefaultColumnWidth="40" ss:DefaultRowHeight="15">
 <Column ss:Width="20"/><Column ss:Index="3" ss:Span="1" ss:Width="60"/><Column ss:Width="70"/>
 <Row ss:Height="30"><Cell ss:MergeAcross="1" ss:MergeDown="1" ss:StyleID="box"><Data ss:Type="String">m</Data></Cell>
  <Cell><Data ss:Type="String">n</Data></Cell></Row>
 <Row ss:Index="4" ss:Span="1" ss:Height="25"/>
 <Row><Cell ss:Index="2" ss:Formula="=1+1"><Data ss:Type="Number">7</Data></Cell>
  <Cell><Data ss:Type="String">=SUM(A1:A2)</Data></Cell></Row>
</Table>
<WorksheetOptions xmlns="urn:schemas-microsoft-com:office:excel">
 <PageSetup><Layout x:Orientation="Landscape" x:CenterHorizontal="1"/>
  <Header x:Margin="0.2" x:Data="&amp;C&amp;A"/>
  <PageMargins x:Bottom="0.5" x:Left="0.4" x:Right="0.3" x:Top="0.6"/></PageSetup>
 <FitToPage/><Print><FitHeight>0</FitHeight><PaperSizeIndex>8</PaperSizeIndex></Print>
</WorksheetOptions></Worksheet>)"_qs);
    const Sheet& s = book.at(0);

    const QList<double> widths{s.columnWidth(1), s.columnWidth(2), s.columnWidth(3), s.columnWidth(4),
                               s.columnWidth(5)};
    // Column 2 is skipped and gets the default 40. Index 3 with Span 1 covers columns 3 and 4, so
    // the next entry lands on column 5.
    QCOMPARE(widths, (QList<double>{20, 40, 60, 60, 70}));
    const QList<double> heights{s.rowHeight(1), s.rowHeight(2), s.rowHeight(3), s.rowHeight(4), s.rowHeight(5)};
    // Rows 2 and 3 have the default 15. Index 4 with Span 1 covers rows 4 and 5, which puts the
    // last row of the table at 6.
    QCOMPARE(heights, (QList<double>{30, 15, 15, 25, 25}));

    QCOMPARE(s.text(1, 1), u"m"_qs);
    QCOMPARE(s.text(1, 3), u"n"_qs); // the cell after a merged one starts behind its area
    QCOMPARE(s.mergedArea(2, 2), (CellRect{1, 1, 2, 2}));
    QCOMPARE(s.style(2, 2).border(Edge::Right).line, BorderLine::Continuous); // the format covers the area
    // For a cell with a formula, the stored value is read and the formula itself is left alone.
    QCOMPARE(s.text(6, 2), u"7"_qs);
    // A string that begins with an equals sign stays text and is not taken for a formula.
    QCOMPARE(s.text(6, 3), u"=SUM(A1:A2)"_qs);

    const PageSetup& page = s.pageSetup();
    QVERIFY(page.landscape);
    QVERIFY(page.centerHorizontally);
    QVERIFY(page.fitToPage);
    // The document gives no width to fit, so 1 is the default.
    QCOMPARE(page.fitWidth, 1);
    QCOMPARE(page.fitHeight, 0);
    QCOMPARE(page.paperSizeIndex, 8);
    QCOMPARE(page.header, u"&C&A"_qs);
    QCOMPARE(page.headerMargin, 0.2);
    QCOMPARE(page.marginLeft, 0.4);
    QCOMPARE(page.marginTop, 0.6);
}

// The prefix is only a local name in XML. Elements and attributes must be recognised by namespace,
// so s: works as well as ss: or no prefix.
void WorkbookTest::otherPrefix_matchedByNamespace()
{
    const QByteArray bytes = uR"(<?xml version="1.0"?>
<s:Workbook xmlns:s="urn:schemas-microsoft-com:office:spreadsheet">
 <s:Worksheet s:Name="P"><s:Table><s:Row><s:Cell s:Index="2"><s:Data s:Type="String">p</s:Data></s:Cell></s:Row>
 </s:Table></s:Worksheet></s:Workbook>)"_qs.toUtf8();
    Workbook book = WorkbookReader::readBytes(bytes);
    QVERIFY(book.sheet(u"P"_qs));
    QCOMPARE(book.sheet(u"P"_qs)->text(1, 2), u"p"_qs);
}

// Unless the fault lies in the frame itself, a row joins the normal opening, one faulty piece and
// the normal end. Keep new rows correct apart from their one fault, or they may raise for another
// reason.
void WorkbookTest::badWorkbook_raises_data()
{
    QTest::addColumn<QString>("document");
    const QString start = workbookStart;
    const QString sheet =
        uR"(<Worksheet ss:Name="S"><Table><Row><Cell><Data ss:Type="String">x</Data></Cell></Row></Table></Worksheet>)"_qs;
    const QString end = u"</Workbook>"_qs;

    // The document type has to follow the XML declaration, so the row writes its own declaration
    // and drops the one in the opening. Entity b stands for four copies of a, 32 characters in
    // all.
    QTest::newRow("entity expansion")
        << (uR"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>)"_qs +
            start.mid(22) + uR"(<Worksheet ss:Name="&b;"/>)"_qs + end);
    QTest::newRow("external entity")
        << (uR"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY e SYSTEM "file:///etc/hostname">]>)"_qs + start.mid(22) +
            uR"(<Worksheet ss:Name="S"><Table><Row><Cell><Data ss:Type="String">&e;</Data></Cell></Row></Table></Worksheet>)"_qs +
            end);
    // Nothing is declared here and the sheet itself is good, so a document type alone is enough
    // for refusal.
    QTest::newRow("plain DTD") << (uR"(<?xml version="1.0"?><!DOCTYPE Workbook>)"_qs + start.mid(22) + sheet + end);
    QTest::newRow("undeclared entity")
        << (start +
            uR"(<Worksheet ss:Name="S"><Table><Row><Cell><Data ss:Type="String">&nope;</Data></Cell></Row></Table></Worksheet>)"_qs +
            end);
    QTest::newRow("empty") << QString();
    QTest::newRow("not XML") << u"Tavlo"_qs;
    QTest::newRow("cut short") << (start + sheet.left(60));
    QTest::newRow("garbage after the root") << (start + sheet + end + u"<more/>"_qs);
    QTest::newRow("other namespace") << (uR"(<Workbook xmlns="urn:example:other">)"_qs + sheet + end);
    QTest::newRow("no worksheet") << (start + end);
    QTest::newRow("sheet without name") << (start + uR"(<Worksheet/>)"_qs + end);
    QTest::newRow("same sheet twice") << (start + sheet + sheet + end);
    QTest::newRow("unknown style")
        << (start + uR"(<Worksheet ss:Name="S"><Table><Row><Cell ss:StyleID="nope"/></Row></Table></Worksheet>)"_qs +
            end);
    // Styles a and b name each other as parent, so following parents without a check would never
    // end.
    QTest::newRow("parent loop")
        << (start +
            uR"(<Styles><Style ss:ID="a" ss:Parent="b"/><Style ss:ID="b" ss:Parent="a"/></Styles><Worksheet ss:Name="S"><Table><Row><Cell ss:StyleID="a"/></Row></Table></Worksheet>)"_qs +
            end);
    // A sheet has 65536 rows and 256 columns, and these rows go just one beyond.
    QTest::newRow("row past the sheet")
        << (start + uR"(<Worksheet ss:Name="S"><Table><Row ss:Index="65537"/></Table></Worksheet>)"_qs + end);
    QTest::newRow("column past the sheet")
        << (start + uR"(<Worksheet ss:Name="S"><Table><Row><Cell ss:Index="257"/></Row></Table></Worksheet>)"_qs + end);
    // Column 256 is itself valid, but one more merged column would reach 257.
    QTest::newRow("merge past the sheet")
        << (start +
            uR"(<Worksheet ss:Name="S"><Table><Row><Cell ss:Index="256" ss:MergeAcross="1"/></Row></Table></Worksheet>)"_qs +
            end);
    // The start is valid again; columns 200 to 300 run past 256.
    QTest::newRow("span past the sheet")
        << (start + uR"(<Worksheet ss:Name="S"><Table><Column ss:Index="200" ss:Span="100"/></Table></Worksheet>)"_qs +
            end);
    QTest::newRow("width not a number")
        << (start + uR"(<Worksheet ss:Name="S"><Table><Column ss:Width="wide"/></Table></Worksheet>)"_qs + end);
    // toDouble() takes "nan", and a NaN passes both "< 0" and "> 10000".
    QTest::newRow("height NaN") << (start +
                                    uR"(<Worksheet ss:Name="S"><Table><Row ss:Height="nan"/></Table></Worksheet>)"_qs +
                                    end);
    // No cell uses this style, so the size must be checked when the style is read, not when it is
    // applied.
    QTest::newRow("font size NaN") << (start +
                                       uR"(<Styles><Style ss:ID="a"><Font ss:Size="NaN"/></Style></Styles>)"_qs +
                                       sheet + end);
    QTest::newRow("margin NaN")
        << (start +
            uR"(<Worksheet ss:Name="S"><WorksheetOptions xmlns="urn:schemas-microsoft-com:office:excel"><PageSetup><PageMargins x:Left="nan"/></PageSetup></WorksheetOptions></Worksheet>)"_qs +
            end);
    // A few bytes that would make the reader format and merge billions of cells.
    QTest::newRow("merges repeated down a span")
        << (start +
            uR"(<Styles><Style ss:ID="a"><Font ss:Bold="1"/></Style></Styles><Worksheet ss:Name="S"><Table><Row ss:Span="32767"><Cell ss:MergeDown="32767" ss:MergeAcross="255" ss:StyleID="a"/></Row></Table></Worksheet>)"_qs +
            end);
    // This is a single merge that fits the sheet, but it covers 65536 × 256 cells, about 16.8
    // million, and is refused for its size.
    QTest::newRow("merge of the whole sheet")
        << (start +
            uR"(<Worksheet ss:Name="S"><Table><Row><Cell ss:MergeDown="65535" ss:MergeAcross="255"/></Row></Table></Worksheet>)"_qs +
            end);
    // Each row merges only 256 cells, but the span repeats that 65536 times, so the total must be
    // limited and not just the single merge.
    QTest::newRow("formatted rows across the sheet")
        << (start +
            uR"(<Styles><Style ss:ID="a"><Font ss:Bold="1"/></Style></Styles><Worksheet ss:Name="S"><Table><Row ss:Span="65535"><Cell ss:MergeAcross="255" ss:StyleID="a"/></Row></Table></Worksheet>)"_qs +
            end);
    // A line style the reader does not know is an error, not a reason to draw no line.
    QTest::newRow("unknown line style")
        << (start +
            uR"(<Styles><Style ss:ID="a"><Borders><Border ss:Position="Top" ss:LineStyle="Wavy"/></Borders></Style></Styles>)"_qs +
            sheet + end);
}

void WorkbookTest::badWorkbook_raises()
{
    QFETCH(QString, document);
    QVERIFY_THROWS_EXCEPTION(SheetError, WorkbookReader::readBytes(document.toUtf8(), u"bad.xls"_qs));
}

// Cut-off input has a reason of its own, because the user can then tell an incomplete file from
// one that is not XML at all.
void WorkbookTest::badXml_saysWhyInJapanese_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << (workbookStart + u"<Worksheet ss:Name=\"S\"><Table>"_qs)
                               << u"途中で終わっています"_qs;
    QTest::newRow("not XML") << u"Tavlo"_qs << u"XML の書き方が正しくありません"_qs;
    QTest::newRow("tags crossed") << (workbookStart + u"<Worksheet ss:Name=\"S\"><Table></Row>"_qs)
                                  << u"XML の書き方が正しくありません"_qs;
}

void WorkbookTest::badXml_saysWhyInJapanese()
{
    QFETCH(QString, document);
    QFETCH(QString, reason);
    try {
        WorkbookReader::readBytes(document.toUtf8(), u"bad.xls"_qs);
        QFAIL("read a broken workbook");
    } catch (const SheetError& error) {
        // The name passed to readBytes() opens the message, so the reader of it knows which file
        // is meant.
        QVERIFY2(error.description().startsWith(u"bad.xls の "_qs), qPrintable(error.description()));
        QVERIFY2(error.description().contains(reason), qPrintable(error.description()));
    }
}

// The counterpart to the oversized rows of the bad documents: the limit on cells must still let a
// full column of text and a merge of 32768 cells through.
void WorkbookTest::largeSheet_withinAllowance_loads()
{
    // Text down every row of the sheet, and a formatted merged block of 128 × 256 cells.
    Workbook book = parse(uR"(
<Styles><Style ss:ID="a"><Font ss:Bold="1"/></Style></Styles>
<Worksheet ss:Name="S"><Table>
 <Row ss:Span="65535"><Cell ss:Index="2"><Data ss:Type="String">x</Data></Cell></Row>
</Table></Worksheet>
<Worksheet ss:Name="T"><Table>
 <Row ss:Index="10"><Cell ss:MergeDown="127" ss:MergeAcross="255" ss:StyleID="a"><Data ss:Type="String">m</Data></Cell></Row>
</Table></Worksheet>)"_qs);
    QCOMPARE(book.at(0).text(65536, 2), u"x"_qs);
    QCOMPARE(book.at(0).usedArea(), (CellRect{1, 1, 65536, 2}));
    // The merge starts at row 10 and goes down 127 more, which makes 137 the last row.
    QCOMPARE(book.at(1).mergedArea(137, 256), (CellRect{10, 1, 137, 256}));
    QVERIFY(book.at(1).style(137, 256).bold);
}

// The first path names a file that does not exist in the new directory, the second is the
// directory itself. Both must raise SheetError rather than give an empty workbook.
void WorkbookTest::unreadableFile_raises()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY_THROWS_EXCEPTION(SheetError, WorkbookReader::readFile(dir.filePath(u"Tavlo.xls"_qs)));
    QVERIFY_THROWS_EXCEPTION(SheetError, WorkbookReader::readFile(dir.path()));
}

// Addresses may carry dollar signs, lower case letters or corners in either order; the result is
// always ordered from top left to bottom right.
void WorkbookTest::cellAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<CellRect>("block");
    QTest::newRow("cell") << u"B12"_qs << CellRect{12, 2, 12, 2};
    QTest::newRow("block") << u"B5:I11"_qs << CellRect{5, 2, 11, 9};
    QTest::newRow("absolute") << u"$H$12:$I13"_qs << CellRect{12, 8, 13, 9};
    QTest::newRow("corners swapped") << u"I11:B5"_qs << CellRect{5, 2, 11, 9};
    QTest::newRow("lower case") << u"b5"_qs << CellRect{5, 2, 5, 2};
    QTest::newRow("last cell") << u"IV65536"_qs << CellRect{65536, 256, 65536, 256};
}

void WorkbookTest::cellAddress()
{
    QFETCH(QString, address);
    QFETCH(CellRect, block);
    QCOMPARE(ParseCellRange(address), block);
}

// The list includes row 0, one row and one column past the end (IW is 257), a trailing blank and a
// full-width letter, none of which may be quietly corrected.
void WorkbookTest::badAddress_raises_data()
{
    QTest::addColumn<QString>("address");
    for (const char16_t* bad :
         {u"", u"A", u"12", u"A0", u"A65537", u"IW1", u"B5:", u":B5", u"B5:I11:J2", u"A1 ", u"Ａ1", u"A-1", u"A1:B"})
        QTest::newRow(QString::fromUtf16(bad).toUtf8().constData()) << QString::fromUtf16(bad);
}

void WorkbookTest::badAddress_raises()
{
    QFETCH(QString, address);
    QVERIFY_THROWS_EXCEPTION(SheetError, ParseCellRange(address));
    // The same address must also be refused when it comes in through a worksheet's Range(), not
    // only by the parser itself.
    OpenTemplate book;
    QVERIFY_THROWS_EXCEPTION(SheetError, book.worksheet(u"組合せ"_qs).Range(address));
}

// A single number means a range of one row. Both ends must lie between 1 and 65536, and a cell
// address is not accepted.
void WorkbookTest::rowAddress()
{
    QCOMPARE(ParseRowRange(u"9:15"_qs), std::make_pair(9, 15));
    QCOMPARE(ParseRowRange(u"15"_qs), std::make_pair(15, 15));
    for (const QString& bad : {u"0:3"_qs, u"a:b"_qs, u"9:"_qs, u"9:65537"_qs, QString(), u"B5"_qs})
        QVERIFY_THROWS_EXCEPTION(SheetError, ParseRowRange(bad));
}

void WorkbookTest::deleteRows_movesEverythingBelowUp()
{
    Sheet s(u"S"_qs);
    s.setText(1, 1, u"keep"_qs);
    s.setText(3, 1, u"gone"_qs);
    s.setText(5, 10, u"moves"_qs);
    s.setText(6, 3, u"too"_qs);
    CellStyle bold;
    bold.bold = true;
    s.setStyle(5, 10, bold);
    CellStyle large;
    large.fontSize = 20;
    s.setRowStyle(6, large);
    s.setRowHeight(2, 20);
    s.setRowHeight(3, 30);
    s.setRowHeight(5, 40);
    s.merge({4, 1, 6, 2}); // loses its row 4
    s.merge({3, 3, 3, 4}); // goes with its row
    s.merge({1, 5, 5, 5}); // loses rows 3 and 4
    s.merge({7, 7, 8, 8}); // moves up whole
    s.merge({3, 9, 4, 9}); // exactly the deleted rows

    // Both ends are included, so rows 3 and 4 go and everything from row 5 on moves up by two.
    s.deleteRows(3, 4);

    QCOMPARE(s.text(1, 1), u"keep"_qs);
    QCOMPARE(s.text(3, 10), u"moves"_qs);
    QVERIFY(s.style(3, 10).bold);
    QCOMPARE(s.text(4, 3), u"too"_qs);
    QCOMPARE(s.style(4, 9).fontSize, 20.0);
    // The format of old row 6 moved to row 4; nothing of it may stay behind here.
    QCOMPARE(s.style(6, 9).fontSize, CellStyle().fontSize);
    QCOMPARE(s.rowHeight(2), 20.0);
    QCOMPARE(s.rowHeight(3), 40.0);
    QCOMPARE(s.rowHeight(5), s.defaultRowHeight());
    // Rows 4 to 6 lose row 4, and the remaining rows 5 and 6 become 3 and 4.
    QCOMPARE(s.mergedArea(3, 2), (CellRect{3, 1, 4, 2}));
    QCOMPARE(s.mergedArea(2, 5), (CellRect{1, 5, 3, 5}));
    QCOMPARE(s.mergedArea(6, 8), (CellRect{5, 7, 6, 8}));
    QVERIFY(!s.mergedArea(3, 3).has_value());
    QVERIFY(!s.mergedArea(3, 9).has_value());
    QCOMPARE(s.mergedAreas().size(), 3);
    // Column 10 comes from the moved text in row 3, row 6 from the merge that was in rows 7 and 8.
    QCOMPARE(s.usedArea(), (CellRect{1, 1, 6, 10}));
}

// A cell belongs to at most one merged area. A new merge that touches an old one removes the old
// one entirely, and texts outside the top left cell are lost.
void WorkbookTest::merge_dissolvesOverlappedAreasAndKeepsTopLeftText()
{
    Sheet s(u"S"_qs);
    s.setText(1, 1, u"a"_qs);
    s.setText(1, 2, u"b"_qs);
    s.setText(2, 1, u"c"_qs);
    s.merge({1, 1, 2, 2});
    QCOMPARE(s.text(1, 1), u"a"_qs);
    QVERIFY(s.text(1, 2).isEmpty());
    QVERIFY(s.text(2, 1).isEmpty());
    QCOMPARE(s.mergedArea(2, 2), (CellRect{1, 1, 2, 2}));

    s.merge({2, 2, 3, 3});
    QVERIFY(!s.mergedArea(1, 1).has_value());
    QCOMPARE(s.mergedArea(3, 3), (CellRect{2, 2, 3, 3}));
    s.merge({5, 5, 5, 5}); // one cell is no area
    QVERIFY(!s.mergedArea(5, 5).has_value());
    QCOMPARE(s.mergedAreas().size(), 1);
}

// Sharing rows is not overlapping: only areas that have a cell in common with the new one may be
// dissolved.
void WorkbookTest::merge_keepsAreasBesideItInTheSameRows()
{
    Sheet s(u"S"_qs);
    s.merge({1, 1, 2, 1});
    s.merge({1, 2, 2, 3}); // shares rows, not cells
    s.merge({1, 5, 1, 6});
    QCOMPARE(s.mergedArea(2, 1), (CellRect{1, 1, 2, 1}));
    QCOMPARE(s.mergedArea(2, 3), (CellRect{1, 2, 2, 3}));
    QVERIFY(!s.mergedArea(1, 4).has_value());

    // The common cell is C2. The areas in column A and in E1:F1 stay, so with the new one there
    // are three.
    s.merge({2, 3, 3, 4}); // overlaps the middle one only
    QCOMPARE(s.mergedArea(1, 1), (CellRect{1, 1, 2, 1}));
    QCOMPARE(s.mergedArea(1, 5), (CellRect{1, 5, 1, 6}));
    QVERIFY(!s.mergedArea(1, 2).has_value());
    QCOMPARE(s.mergedArea(3, 3), (CellRect{2, 3, 3, 4}));
    QCOMPARE(s.mergedAreas().size(), 3);
}

// Texts must be found again whatever order the cells were written in, and editing a sheet must not
// change a copy taken earlier.
void WorkbookTest::cells_writtenInAnyOrder_keepTheirPlaceAndCopiesStayApart()
{
    CellStyle bold;
    bold.bold = true;
    Sheet s(u"S"_qs);
    // Right to left and bottom up, so that each cell lands before the ones already stored.
    const QList<std::pair<int, int>> cells = {{9, 7}, {9, 2}, {9, 4}, {3, 5}, {3, 1}, {1, 200}};
    for (const auto& [row, column] : cells)
        s.setText(row, column, QString::number(row) + u',' + QString::number(column));
    s.setStyle(9, 3, bold);

    for (const auto& [row, column] : cells)
        QCOMPARE(s.text(row, column), QString::number(row) + u',' + QString::number(column));
    QVERIFY(s.text(9, 3).isEmpty());
    QVERIFY(s.style(9, 3).bold);
    QVERIFY(!s.style(9, 4).bold);
    QVERIFY(s.text(9, 5).isEmpty());
    QVERIFY(s.text(20, 1).isEmpty());
    QCOMPARE(s.usedArea(), (CellRect{1, 1, 9, 200}));
    QList<std::pair<int, int>> shown;
    s.forEachShowingCell([&shown](int row, int column) { shown.append({row, column}); });
    // Both lists are sorted before comparing, so the order in which the cells are visited is not
    // part of the test.
    std::sort(shown.begin(), shown.end());
    QList<std::pair<int, int>> expected = cells;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(shown, expected); // a bold cell without text shows nothing

    // Taken before the edits below, so the old texts and format must still be found in it.
    const Sheet copy = s;
    s.clearTexts({9, 3, 9, 7});
    s.setText(3, 5, u"changed"_qs);
    s.setStyle(3, 1, bold);
    // Column 2 lies just outside the cleared range of columns 3 to 7.
    QCOMPARE(s.text(9, 2), u"9,2"_qs);
    QVERIFY(s.text(9, 4).isEmpty());
    QVERIFY(s.text(9, 7).isEmpty());
    QCOMPARE(copy.text(9, 4), u"9,4"_qs);
    QCOMPARE(copy.text(3, 5), u"3,5"_qs);
    QVERIFY(!copy.style(3, 1).bold);
}
