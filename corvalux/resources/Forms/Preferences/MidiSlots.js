.pragma library

// Fills the slot list of a MIDI tab from the handler's entries. No row is
// current at first; after a reload that changed the list the first row is,
// after one that did not the current row stays.
function fill(form, entries, initial) {
    const current = form.slotsList.currentIndex;
    const before = [];
    for (let i = 0; i < form.slotsModel.count; ++i) {
        const row = form.slotsModel.get(i);
        before.push([row.slot, row.status, row.name, row.type]);
    }
    const after = [];
    form.slotsModel.clear();
    for (const entry of entries) {
        const row = {
            "slot": Number(entry.index),
            "status": entry.status === true,
            "name": String(entry.name),
            "type": Number(entry.type)
        };
        after.push([row.slot, row.status, row.name, row.type]);
        form.slotsModel.append(row);
    }
    if (initial)
        form.slotsList.currentIndex = -1;
    else if (JSON.stringify(before) !== JSON.stringify(after))
        form.slotsList.currentIndex = form.slotsModel.count > 0 ? 0 : -1;
    else
        form.slotsList.currentIndex = current;
}
