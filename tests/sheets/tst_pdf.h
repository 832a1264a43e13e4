// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "printfixtures.h"

#include <QObject>

// Where the template is found and the PDF in one step.
class PdfTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void template_userCopyFirst_data();
    void template_userCopyFirst();
    void template_dataFolderFromEnvironment_data();
    void template_dataFolderFromEnvironment();
    void proposedName_countsPastExistingFiles_data();
    void proposedName_countsPastExistingFiles();
    void folder_lastUsedElseDocuments_data();
    void folder_lastUsedElseDocuments();
    void savePdf_writesTextWithEmbeddedFonts();
    void savePdf_asksBeforeReplacing_data();
    void savePdf_asksBeforeReplacing();
    void savePdf_cancelOrLimit_doNothing();
    void savePdf_failureLeavesNoFile_data();
    void savePdf_failureLeavesNoFile();
    void savePdf_link_replacedItselfAfterNamingItsTarget_data();
    void savePdf_link_replacedItselfAfterNamingItsTarget();

private:
    SavedEnvironment m_environment;
};
