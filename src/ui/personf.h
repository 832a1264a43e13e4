// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "drawhistory.h"

#include <QDialog>
#include <QList>
#include <QString>

class HistoryAccess;
class QLabel;
class QListWidget;
class QPushButton;

// 呼び名: the written forms kept for one member (what the paste learned names that member), with a
// command to remove one. Each removal is kept in the history at once.
class PersonF final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PersonF)

public:
    // Shows those of kept (every kept form) that name member, spaces aside, in the order kept.
    PersonF(HistoryAccess& history, QString member, const QList<KeptForm>& kept, QWidget* parent);
    ~PersonF() override;

    // The member's forms as kept now.
    const QList<KeptForm>& forms() const { return m_forms; }

protected:
    // Delete in the list removes the current form.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeCurrent();
    void reload(int row);

    HistoryAccess& m_history;
    QString m_member;
    QList<KeptForm> m_forms;
    QLabel* m_label1 = nullptr;
    QListWidget* m_lstForms = nullptr;
    QLabel* m_lblNone = nullptr;
    QPushButton* m_cmdRemove = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
