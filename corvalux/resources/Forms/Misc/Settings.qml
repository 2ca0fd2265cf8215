import Qt.labs.settings as Labs
import "qrc:/BaseControls"

// The per-user store of Corvalux (organisation and application names), with
// no category: keys sit at the top level, where QSettings finds them.
Labs.Settings {
}
