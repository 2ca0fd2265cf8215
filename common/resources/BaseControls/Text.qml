import QtQuick as Q

// Text shown as the text it is: a name that looks like markup is drawn as
// typed and fetches nothing. Every screen imports this in place of QtQuick's
// own, whose automatic format would run such a name as markup.
Q.Text {
    textFormat: Q.Text.PlainText
}
