#pragma once

// The App set-up tests share: ports of their own, a data folder of their own
// and multicast kept on loopback, so tests neither disturb each other nor a
// running program.

#include "App.h"
#include "TestPorts.h"

inline AppConfig testConfig(const QString &userDataPath)
{
    AppConfig config;
    config.stagescopePort = freeUdpPort();
    config.abletonLinkPort = freeUdpPort();
    config.extAppPort = freeTcpPort();
    config.os2lPort = freeTcpPort();
    config.userDataPath = userDataPath;
    config.multicastLoopbackOnly = true;
    return config;
}

// For tests that read what is sent to Art-Net nodes: a port of their own.
inline AppConfig testConfigWithArtNet(const QString &userDataPath)
{
    AppConfig config = testConfig(userDataPath);
    config.artNetPort = freeUdpPort();
    return config;
}
