// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Reading workbooks, cell addresses and the in-memory sheet model.
class WorkbookTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void template_holdsTheThreeLayouts();
    void styles_resolveThroughParentsRowsAndColumns();
    void table_followsIndexSpanAndMerges();
    void otherPrefix_matchedByNamespace();
    void badWorkbook_raises_data();
    void badWorkbook_raises();
    void badXml_saysWhyInJapanese_data();
    void badXml_saysWhyInJapanese();
    void largeSheet_withinAllowance_loads();
    void unreadableFile_raises();
    void cellAddress_data();
    void cellAddress();
    void badAddress_raises_data();
    void badAddress_raises();
    void rowAddress();
    void deleteRows_movesEverythingBelowUp();
    void merge_dissolvesOverlappedAreasAndKeepsTopLeftText();
    void merge_keepsAreasBesideItInTheSameRows();
    void cells_writtenInAnyOrder_keepTheirPlaceAndCopiesStayApart();
};
