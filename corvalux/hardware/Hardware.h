#pragma once

class App;

// Internal driver of the maker's USB and network DMX interfaces.
class Hardware
{
public:
    explicit Hardware(App *app);

private:
    App *m_app;
};
