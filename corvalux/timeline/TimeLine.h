#pragma once

class App;

// Timeline projects of light tracks beside a sound track.
class TimeLine
{
public:
    explicit TimeLine(App *app);

private:
    App *m_app;
};
