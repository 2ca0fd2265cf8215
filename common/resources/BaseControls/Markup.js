.pragma library

// A text from a user, a file or a peer, made ready to stand inside a message
// that carries markup (the message requester's bold): it shows as typed and
// runs nothing.
function escaped(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}
