#include "BoardsForm.h"

BoardsForm::BoardsForm(App *app, Boards *boards, QObject *parent) : QObject(parent), m_app(app), m_boards(boards) { }

void BoardsForm::closeProject() { }
