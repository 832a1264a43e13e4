// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <functional>

class PasteReviewModel;
class QLabel;
class QPushButton;
class QTreeView;
struct PasteReading;

// 取り込みの確認: what a paste understood, line by line, for the organiser to confirm before anyone
// is added. ↑↓ moves, Space ticks, 1–3 picks a choice, Enter adds the ticked people (accept) and
// Escape adds nobody (reject). The choices are made on the reading itself.
class PasteReviewF final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasteReviewF)

public:
    // taking tells whether a member already takes part, so that the count leaves them out.
    PasteReviewF(PasteReading& reading, std::function<bool(const QString&)> taking, QWidget* parent = nullptr);
    ~PasteReviewF() override;

    PasteReviewModel* model() const { return m_model; }

protected:
    // Space, 1–3 and Enter on the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCounts();

    PasteReviewModel* m_model = nullptr;
    QLabel* m_lblCounts = nullptr;
    QTreeView* m_lvReview = nullptr;
    QLabel* m_lblKeys = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
