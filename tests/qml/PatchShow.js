// Writes patches and fixture models into the test's light show, for the
// patch screen tests.
.pragma library

// A model of `channels` dimmer channels, or of the named channels given.
function modelText(channels) {
    let text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            + "<Model brand=\"Acme\" category=\"Test\"><Mode name=\"Standard\"><Channels>";
    const names = Array.isArray(channels) ? channels : Array(channels).fill("dimmer");
    for (const name of names) {
        if (name === "dimmer")
            text += "<Channel name=\"dimmer\" path=\"beam/\"><Level name=\"open\" start=\"0\" "
                    + "end=\"255\" highlite=\"TRUE\"/></Channel>";
        else
            text += "<Channel name=\"" + name + "\" path=\"moving/\"/>";
    }
    return text + "</Channels></Mode></Model>\n";
}

// The models the tests use: "DimN" with N dimmers, "Head" with pan, tilt,
// their fine partners and a dimmer.
function writeModels(support) {
    const folder = support.showPath() + "fixtures/";
    for (const n of [1, 4, 12, 16])
        support.makeFile(folder + "Dim" + n + ".xml", modelText(n));
    support.makeFile(folder + "Head.xml",
                     modelText(["pan", "pan_fine", "tilt", "tilt_fine", "dimmer"]));
}

function escaped(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

// fixtures: [{ "name", "address", "universe" (1), "model" (none), "id",
// and any stored field such as "LimitPan1": value }]
function writePatch(support, fixtures) {
    let text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures>";
    fixtures.forEach((fixture, i) => {
        text += "<Fixture><Address>" + fixture.address + "</Address><Universe>"
                + (fixture.universe || 1) + "</Universe><ArtNetIp></ArtNetIp><Name>"
                + escaped(fixture.name) + "</Name>";
        if (fixture.model)
            text += "<Model mode=\"Standard\">" + fixture.model + "</Model>";
        text += "<Id>" + (fixture.id || String(101 + i)) + "</Id>";
        for (const key in fixture) {
            if (/^(Limit|Zoom|Offset)/.test(key))
                text += "<" + key + ">" + fixture[key] + "</" + key + ">";
        }
        text += "<_2DView><PosX>0</PosX><PosY>0</PosY></_2DView></Fixture>";
    });
    return support.makeFile(support.showPath() + "fixtures.xml", text + "</Fixtures>\n");
}
