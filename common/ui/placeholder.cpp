// The window library layer starts here.
