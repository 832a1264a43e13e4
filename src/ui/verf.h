// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QMargins>
#include <QPointer>

class Twips;

// The version box: the program's name, version and copyright line, with the main window's icon.
class VerF final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VerF)

public:
    // Builds the box over the main window, whose icon it shows.
    explicit VerF(QWidget* mainWindow);
    ~VerF() override;

    // Where a box of the given outer size stands centred over a window's outer rectangle: each half
    // difference taken in whole twips and cut toward zero.
    static QPoint centredOver(const QRect& mainFrame, const QSize& boxFrame, const Twips& tw);

protected:
    // Centres the box over the main window as it opens.
    void showEvent(QShowEvent* event) override;
    // Centres it again when its frame turns out other than the one it was placed with.
    bool event(QEvent* event) override;

private:
    void centreOverMain();
    // The frame the window manager drew around the box; none before it is shown.
    QMargins ownFrame() const;

    QPointer<QWidget> m_main;
    QMargins m_placedWith; // the box's own frame when it was last centred
};
