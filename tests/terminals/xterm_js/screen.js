// Writes a program's recorded output (a file of raw bytes) into a headless
// xterm.js terminal of the given size and prints every cell, row by row, one
// a line: code point, foreground and background as "d" (default), "p<index>"
// (palette) or "r<hex>" (RGB), then "b" when bold and "i" when inverse.
'use strict';
const fs = require('fs');
const { Terminal } = require('@xterm/headless');

const [file, cols, rows] = process.argv.slice(2);
const terminal = new Terminal({ cols: Number(cols), rows: Number(rows), allowProposedApi: true });

function colour(isDefault, isPalette, value) {
  if (isDefault) return 'd';
  return isPalette ? 'p' + value : 'r' + value.toString(16);
}

terminal.write(new Uint8Array(fs.readFileSync(file)), () => {
  const buffer = terminal.buffer.active;
  const cell = buffer.getNullCell();
  const lines = [];
  for (let y = 0; y < terminal.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    for (let x = 0; x < terminal.cols; ++x) {
      line.getCell(x, cell);
      const chars = cell.getChars();
      const code = chars === '' ? 32 : chars.codePointAt(0);
      const fg = colour(cell.isFgDefault(), cell.isFgPalette(), cell.getFgColor());
      const bg = colour(cell.isBgDefault(), cell.isBgPalette(), cell.getBgColor());
      lines.push(`${code} ${fg} ${bg} ${cell.isBold() ? 'b' : '-'}${cell.isInverse() ? 'i' : '-'}`);
    }
  }
  process.stdout.write(lines.join('\n') + '\n');
});
