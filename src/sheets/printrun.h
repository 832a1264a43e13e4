// Tavlo — draws the day's groupings of a competition.
#pragma once

#include "grouptable.h"
#include "sheetapplication.h"

class Host;

// The template's file name in the program's folder.
inline constexpr char16_t TemplateFileName[] = u"Tavlo.xls";

// Prints the drawing through the template workbook: kind 0 the group and lottery layouts on "組合新"
// (at most 20 participants), kind 1 the group layout on "組合せ", kind 2 the lottery layout on
// "アミダ"; n is the participant count. Shows the sheet in the print preview, waits until it is
// closed, then closes the workbook without saving and quits the application. Any failure ends the
// run silently after cleaning up; the template is never written. This one uses the built-in engine
// and the real preview window.
void PrintRun(Host& host, int kind, const GroupTable& groups, int n);
// The same with the application that createApplication makes, e.g. one that previews into images.
void PrintRun(Host& host, int kind, const GroupTable& groups, int n, const SheetApplicationFactory& createApplication);
