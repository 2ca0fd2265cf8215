#pragma once

#include <QUrl>

class QCoreApplication;
class QQmlApplicationEngine;

// Ends the event loop with -1 when the root markup at url cannot be created,
// so a broken root never leaves a process without a window.
void quitWhenRootFails(
    QQmlApplicationEngine &engine, QCoreApplication &application, const QUrl &url);
