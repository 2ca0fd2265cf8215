#pragma once

class App;
class Fixtures;

// Loads, saves and computes generator projects.
class Generator
{
public:
    explicit Generator(App *app, Fixtures *fixtures);

private:
    App *m_app;
    Fixtures *m_fixtures;
};
