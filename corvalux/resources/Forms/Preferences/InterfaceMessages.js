.pragma library

// Field `index` of a reply split on "|"; "" when the reply is shorter.
function field(fields, index) {
    return index < fields.length ? fields[index] : "";
}

// A combo box entry read from a reply field; -1 (none) for a field that is
// not an entry's number.
function entryIndex(text, offset, count) {
    if (!/^-?[0-9]+$/.test(text))
        return -1;
    const index = parseInt(text, 10) + offset;
    return index >= 0 && index < count ? index : -1;
}

// A message to an interface: its fields, each followed by "|".
function compose(fields) {
    return fields.map(value => String(value) + "|").join("");
}
