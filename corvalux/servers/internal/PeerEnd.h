#pragma once

class QTcpSocket;

// What the system knows of a stream client's far end, ahead of what the
// toolkit has seen of it.

// The peer has closed its end (or the connection broke), though bytes it
// sent before may still wait to be read. A peer that only closed its
// sending side still reads what it is sent.
bool peerHasClosed(QTcpSocket *socket);
