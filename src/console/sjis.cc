// Shift-JIS conversion for the terminal (placeholder).
