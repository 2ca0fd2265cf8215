#pragma once

#include <QObject>

class App;
class Boards;

// Boards handler: pages, boards, buttons, faders, colours and spots.
class BoardsForm : public QObject
{
    Q_OBJECT
public:
    explicit BoardsForm(App *app, Boards *boards, QObject *parent = nullptr);

    void closeProject();

private:
    App *m_app;
    Boards *m_boards;
};
