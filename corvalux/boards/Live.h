#pragma once

class App;

// Live playback engine: mixes the running scenes into its output layer.
class Live
{
public:
    explicit Live(App *app);

private:
    App *m_app;
};
