#pragma once

// The App set-up tests share: a data folder of their own, multicast kept on
// loopback, and a port of 0 for each server, so that every server binds a
// free port as it starts; the test reads the ports from App::config() once
// App exists. Tests neither disturb each other nor a running program.

#include "App.h"
#include "TestPorts.h"

inline AppConfig testConfig(const QString &userDataPath)
{
    AppConfig config;
    config.stagescopePort = 0;
    config.abletonLinkPort = 0;
    config.extAppPort = 0;
    config.os2lPort = 0;
    config.userDataPath = userDataPath;
    config.multicastLoopbackOnly = true;
    return config;
}

// For tests whose App sends to Art-Net nodes: the port of the test's own
// node, bound beforehand (a HeldUdpPort, read or merely held), so the frames
// reach no other program.
inline AppConfig testConfigWithArtNet(const QString &userDataPath, quint16 nodePort)
{
    AppConfig config = testConfig(userDataPath);
    config.artNetPort = nodePort;
    return config;
}
