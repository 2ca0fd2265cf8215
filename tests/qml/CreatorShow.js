// A small show for the board creator tests: moving heads, scanners, RGB pars,
// a dimmer-only fixture, each in its own group, and a group whose fixture is
// not patched.
.pragma library

.import "PatchShow.js" as Patch

// channels: [[type word, [[level name, start, end], ...]], ...]
function modelText(channels) {
    let text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            + "<Model brand=\"Acme\" category=\"Test\"><Mode name=\"Standard\"><Channels>";
    for (const [name, levels] of channels) {
        text += "<Channel name=\"" + name + "\" path=\"beam/\">";
        for (const [level, start, end] of levels || [])
            text += "<Level name=\"" + level + "\" start=\"" + start + "\" end=\"" + end + "\"/>";
        text += "</Channel>";
    }
    return text + "</Channels></Mode></Model>\n";
}

const models = {
    "Head": [["pan"], ["tilt"], ["shutter", [["closed", 0, 0], ["open", 1, 31],
                                             ["strobe", 32, 255]]],
             ["dimmer", [["full", 0, 255]]]],
    "Scan": [["pan"], ["tilt"]],
    "Par": [["dimmer", [["open", 0, 255]]], ["red"], ["green"], ["blue"]],
    "Lamp": [["dimmer", [["off", 0, 0], ["on", 1, 255]]]]
};

// The group names, in the handler's (name) order.
const groupNames = ["Heads", "Lamps", "Pars", "Scanners", "Unpatched"];

function write(support, groupsHandler) {
    const folder = support.showPath() + "fixtures/";
    for (const model in models)
        support.makeFile(folder + model + ".xml", modelText(models[model]));
    const fixtures = [];
    const groups = { "Heads": [], "Scanners": [], "Pars": [], "Lamps": [] };
    const plan = [["Heads", "Head", 2], ["Scanners", "Scan", 2], ["Pars", "Par", 3],
                  ["Lamps", "Lamp", 1]];
    let address = 1;
    for (const [group, model, count] of plan) {
        for (let i = 0; i < count; ++i) {
            const id = String(101 + fixtures.length);
            fixtures.push({ "name": model + " " + (i + 1), "address": address,
                            "model": model, "id": id });
            groups[group].push(id);
            address += 16;
        }
    }
    if (!Patch.writePatch(support, fixtures))
        return null;
    support.removeAll(support.showPath() + "groups.xml");
    groups["Unpatched"] = ["999"];
    return groups;
}
