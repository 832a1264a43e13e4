// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "uitest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

QString RecordingHost::ChooseFileToOpen(const QString& filter, int filterIndex, int flags, const QString& initialName)
{
    chooserFilter = filter;
    chooserIndex = filterIndex;
    chooserFlags = flags;
    return FakeHost::ChooseFileToOpen(filter, filterIndex, flags, initialName);
}

float RecordingHost::NextRandom()
{
    if (onDraw)
        onDraw();
    return FakeHost::NextRandom();
}

bool withModal(const QString& dialogName, const std::function<void()>& trigger,
               const std::function<void(QDialog*)>& inspect, int waitMs)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != dialogName)
            return;
        poll.stop();
        seen = true;
        inspect(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    trigger();
    // A key's access key clicks its button only after a short delay; wait for the dialog to come and go.
    QElapsedTimer waited;
    waited.start();
    while (!seen && waited.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return seen;
}
