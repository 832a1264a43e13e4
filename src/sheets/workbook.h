// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "sheet.h"

#include <QList>
#include <QString>

// A workbook held in memory: its worksheets in file order.
class Workbook
{
public:
    // Appends a worksheet.
    void addSheet(const Sheet& sheet) { m_sheets.append(sheet); }
    // The worksheet of that exact name, or null.
    Sheet* sheet(const QString& name);
    const QList<Sheet>& sheets() const { return m_sheets; }
    qsizetype count() const { return m_sheets.size(); }
    Sheet& at(qsizetype index) { return m_sheets[index]; }

private:
    QList<Sheet> m_sheets;
};
