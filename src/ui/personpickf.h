// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QStringList>

class MemberFind;
class NameList;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSpinBox;

// A small window that asks for people: picked from a list with the member list's find-as-you-type,
// and where offered a typed name or a group number.
class PersonPickF final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PersonPickF)

public:
    // From least to most people are picked out of names, shown in the order given; readings are
    // parallel to names, or empty.
    PersonPickF(const QString& title, const QString& prompt, const QStringList& names, const QStringList& readings,
                int least, int most, QWidget* parent);
    ~PersonPickF() override;

    // Also offers a field for a name that the list does not hold (a walk-in); typing there clears the
    // list's picks, and a pick clears the field. Only where one person is asked for.
    void allowTypedName();
    // Also asks for a group number from 1 to most.
    void askGroupNumber(int most);

    // The picked people in list order, or the typed name as a walk-in's.
    QStringList picked() const;
    int groupNumber() const;

private:
    void onPicksChanged(const QList<int>& added);
    void updateOk();

    int m_least;
    int m_most;
    NameList* m_names;
    QLabel* m_label1 = nullptr;
    QListView* m_lstPick = nullptr;
    MemberFind* m_find = nullptr;
    QFormLayout* m_extra = nullptr;
    QLabel* m_label2 = nullptr;
    QLineEdit* m_txtName = nullptr;
    QLabel* m_label3 = nullptr;
    QSpinBox* m_spnGroup = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
