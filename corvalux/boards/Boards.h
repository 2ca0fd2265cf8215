#pragma once

class App;

// Boards project files of the current light show.
class Boards
{
public:
    explicit Boards(App *app);

private:
    App *m_app;
};
