// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "sheettestsupport.h"

#include "groupbuilder.h"
#include "sheeterror.h"

#include <QFile>
#include <QTest>

QString templateFile()
{
    return QStringLiteral(TAVLO_TEMPLATE_FILE);
}

QByteArray templateBytes()
{
    QFile file(templateFile());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("template missing");
    return file.readAll();
}

GroupTable groupsOf(int n)
{
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names.append(QStringLiteral("参加者%1").arg(i));
    return BuildGroups(names);
}

GroupTable tableOf(const QList<QStringList>& places)
{
    GroupTable table;
    for (const QStringList& group : places)
        table.append(GroupRow{QString::number(table.size() + 1), group});
    return table;
}

OpenTemplate::OpenTemplate() : book(&application.Open(templateFile())) {}

BuiltinWorksheet& OpenTemplate::worksheet(const QString& name)
{
    return dynamic_cast<BuiltinWorksheet&>(book->Worksheets(name));
}

// Passes the workbook calls on and logs them.
class RecordingApplication::Book : public SheetWorkbook
{
public:
    Book(RecordingApplication& owner, SheetWorkbook& inner) : m_owner(owner), m_inner(inner) {}

    SheetWorksheet& Worksheets(const QString& name) override
    {
        m_owner.m_log.append(QStringLiteral("Worksheets ") + name);
        return m_inner.Worksheets(name);
    }
    void Close() override
    {
        m_owner.m_log.append(QStringLiteral("Close"));
        m_owner.maybeFail(QStringLiteral("Close"));
        m_inner.Close();
    }

private:
    RecordingApplication& m_owner;
    SheetWorkbook& m_inner;
};

RecordingApplication::RecordingApplication(PreviewSink& preview, QStringList& log, const QString& failAt)
    : m_inner(preview), m_log(log), m_failAt(failAt)
{
    m_log.append(QStringLiteral("create"));
    maybeFail(QStringLiteral("create"));
}

RecordingApplication::~RecordingApplication()
{
    m_log.append(QStringLiteral("release (workbooks open: %1)").arg(m_inner.openWorkbooks()));
}

void RecordingApplication::maybeFail(const QString& call)
{
    if (call == m_failAt)
        throw SheetError(QStringLiteral("failure injected at ") + call);
}

SheetWorkbook& RecordingApplication::Open(const QString& fileName)
{
    m_log.append(QStringLiteral("Open ") + fileName);
    maybeFail(QStringLiteral("Open"));
    m_book = std::make_unique<Book>(*this, m_inner.Open(fileName));
    return *m_book;
}

void RecordingApplication::SetVisible(bool visible)
{
    m_log.append(QStringLiteral("SetVisible %1").arg(visible));
    m_inner.SetVisible(visible);
}

void RecordingApplication::PrintPreview()
{
    m_log.append(QStringLiteral("PrintPreview"));
    maybeFail(QStringLiteral("PrintPreview"));
    m_inner.PrintPreview();
}

void RecordingApplication::Quit()
{
    m_log.append(QStringLiteral("Quit"));
    m_inner.Quit();
}
