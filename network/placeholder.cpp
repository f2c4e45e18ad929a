// Replaced by the first rule written in this folder.
