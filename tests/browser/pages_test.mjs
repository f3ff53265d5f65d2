// The map's and the bulletin's pages as a real browser draws them. A copy of the sample
// game, with three corpus pictures as rooms 001-003, a clue line of HTML's special
// characters and a player named like a script, is mapped and given a bulletin by the
// program; Debian's Firefox, driven over WebDriver BiDi, opens the pages, and for every
// cell of each picture the glyph and the colours the browser computed, and for blank and
// full-block cells the pixel it painted, are held against the program's own screen grid
// (tests/helpers/screen_cells). The marks must sit on exactly the cells linkscrl.dat
// links, and no element may come from a file's text.
//
//   node pages_test.mjs --binary B --cells C --source DIR --corpus DIR [--shots DIR]
//
// Exit status 77 (skipped) where the driver or Firefox is missing or cannot start.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const here = path.dirname(fileURLToPath(import.meta.url));
const firefox = process.env.VORLANE_FIREFOX || '/usr/bin/firefox-esr';

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(77);
}

let puppeteer;
try {
  puppeteer = (await import(pathToFileURL(path.join(here, 'node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js')).href)).default;
} catch {
  skip('puppeteer-core is not installed in tests/browser (scripts/install-deps test)');
}
if (!fs.existsSync(firefox)) skip(`${firefox} not found (Debian's firefox-esr)`);

// The VGA text palette, in PC order: the colours the pages must show.
const vga = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
const rgb = (colour) => `rgb(${(colour >> 16) & 255}, ${(colour >> 8) & 255}, ${colour & 255})`;

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) { passed++; return; }
  failed++;
  console.log(`FAILED: ${what}`);
}

function run(file, argv, cwd) { return execFileSync(file, argv, { cwd, encoding: 'utf8' }); }

// --- the game and its pages ----------------------------------------------------------------

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-browser-'));
const game = path.join(work, 'game');
fs.cpSync(path.join(args.source, 'examples/game'), game, { recursive: true });
const corpusRooms = ['bs-alove.ans', 'k1-alove.ans', 'cl!-al05.ans'].filter((name) => fs.existsSync(path.join(args.corpus, name)));
if (corpusRooms.length < 3) console.log('note: the corpus pictures are missing; only the sample game\'s room 000 is checked');
corpusRooms.forEach((name, i) => fs.copyFileSync(path.join(args.corpus, name), path.join(game, `00${i + 1}.ans`)));
// No corpus picture blinks: a room of its own does, on every background, bright and dark.
const blinking = ['\x1b[2J\x1b[H'];
for (let bg = 0; bg < 8; bg++) blinking.push(`\x1b[0;5;${40 + bg};${30 + (7 - bg)}mblink ${bg}\x1b[1m bright\x1b[0m steady\r\n`);
fs.writeFileSync(path.join(game, '004.ans'), blinking.join(''), 'latin1');
const special = `&<>"'`;
run(args.binary, ['clues', 'set', '1', '--line', '2', special], game);
// The name as a node of the game could write it (the editors would upper-case it), with the
// most experience, so it heads the bulletin.
const players = fs.readFileSync(path.join(game, 'player.dat'));
players.write('<script>alert(1)</script>'.padEnd(30, ' '), 0, 'latin1');
players.writeFloatLE(9999999, 82);
fs.writeFileSync(path.join(game, 'player.dat'), players);
run(args.binary, ['compile', '-q'], game);
const pages = path.join(work, 'web');
run(args.binary, ['map', '-o', pages], game);
run(args.binary, ['scores', '-o', path.join(work, 'scores.html')], game);
run(args.binary, ['scores', '-o', path.join(work, 'scores.ans')], game);

const gridOf = (file) => run(args.cells, [file]).trim().split('\n').map((line) => JSON.parse(line));
const linkTable = fs.readFileSync(path.join(game, 'linkscrl.dat'), 'latin1').split('\r\n').slice(5)
  .filter((line) => /^\d{10}$/.test(line))
  .map((line) => ({ room: +line.slice(0, 3), row: +line.slice(3, 5), column: +line.slice(5, 7) }));

// --- PNG, as the browser's screenshot gives it (8-bit RGBA or RGB, not interlaced) ----------

function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 4;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = (value + predicted) & 255;
    }
  }
  return { width, channels, pixel: (x, y) => { const i = y * stride + x * channels; return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]; } };
}

// --- reading a page's cells -------------------------------------------------------------------

// Every cell of the picture block `selector`: its glyph, computed colours, whether it blinks,
// whether it is a mark of the link table, and its box on the page. Animations are held at
// their start, the glyph shown; `blinkPhase` moves them to the half where it is hidden.
async function readCells(page, selector, blinkPhase) {
  return page.evaluate((selector, blinkPhase) => {
    for (const animation of document.getAnimations()) {
      animation.pause();
      animation.currentTime = blinkPhase ? 400 : 0;
    }
    const block = document.querySelector(selector);
    if (!block) return null;
    const rows = [];
    for (const rowElement of block.children) {
      const row = [];
      const walker = document.createTreeWalker(rowElement, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const element = node.parentElement;
        const style = getComputedStyle(element);
        const glyphs = [...node.data];
        const box = rowElement.getBoundingClientRect();
        glyphs.forEach((glyph) => row.push({
          glyph, color: style.color, background: style.backgroundColor,
          blinks: element.getAnimations().length > 0, link: element.classList.contains('vl-link'),
          top: box.top, height: box.height, left: box.left, width: box.width / 80,
        }));
      }
      rows.push(row);
    }
    return rows;
  }, selector, blinkPhase);
}

// `links`: the marks the cells must carry; null for a page without them. A bulletin is as
// many rows as it takes: below them the screen must be blank.
async function checkCells(page, selector, grid, name, links) {
  const cells = await readCells(page, selector, false);
  const rowCount = links ? 25 : cells ? cells.length : 0;
  check(cells && cells.length === rowCount && rowCount > 0, `${name}: ${rowCount} rows of cells`);
  if (!cells) return;
  for (let r = rowCount; r < 25; r++) {
    check(grid[r].every(([glyph, fg, bg, blink]) => glyph === ' ' && fg === 7 && bg === 0 && !blink), `${name}: row ${r + 1} blank`);
  }
  const shot = decodePng(await page.screenshot({ fullPage: true }));
  let wrong = 0, painted = 0;
  const marks = [];
  for (let r = 0; r < rowCount; r++) {
    check(cells[r].length === 80, `${name}: row ${r + 1} holds 80 cells, not ${cells[r].length}`);
    for (let c = 0; c < 80 && c < cells[r].length; c++) {
      const [glyph, fg, bg, blink] = grid[r][c];
      const cell = cells[r][c];
      if (cell.link) marks.push(`${r + 1},${c + 1}`);
      const problems = [];
      if (cell.glyph !== glyph) problems.push(`glyph ${JSON.stringify(cell.glyph)}, not ${JSON.stringify(glyph)}`);
      if (cell.color !== rgb(vga[fg])) problems.push(`colour ${cell.color}, not ${rgb(vga[fg])}`);
      if (cell.background !== rgb(vga[bg])) problems.push(`background ${cell.background}, not ${rgb(vga[bg])}`);
      if (cell.blinks !== blink) problems.push(blink ? 'does not blink' : 'blinks');
      // What the browser painted: a blank is its background, a full block its foreground
      // (a mark's outline stays at the cell's edge).
      const x = Math.floor(cell.left + cell.width * (c + 0.5)), y = Math.floor(cell.top + cell.height / 2);
      if ((glyph === ' ' || glyph === '\u00a0') && !cell.link) {
        painted++;
        if (shot.pixel(x, y) !== vga[bg]) problems.push(`painted #${shot.pixel(x, y).toString(16)} at its middle, not the background`);
      } else if (glyph === '\u2588' && !cell.link) {
        painted++;
        if (shot.pixel(x, y) !== vga[fg]) problems.push(`painted #${shot.pixel(x, y).toString(16)} at its middle, not the foreground`);
      }
      if (problems.length > 0 && wrong++ < 5) console.log(`  ${name} row ${r + 1}, column ${c + 1}: ${problems.join('; ')}`);
    }
  }
  check(wrong === 0, `${name}: ${wrong} cells differ from the program's screen grid`);
  check(painted > 0, `${name}: some cells' paint sampled`);
  if (links) {
    const expected = links.map((l) => `${l.row},${l.column}`).sort();
    check(JSON.stringify(marks.sort()) === JSON.stringify(expected), `${name}: marks at ${marks} are the link table's ${expected}`);
  }
  // Blinking shown: in the other half of the blink, a blinking glyph is not drawn.
  const hidden = await readCells(page, selector, true);
  let blinking = 0, shownWhenHidden = 0;
  for (let r = 0; r < rowCount; r++) {
    for (let c = 0; c < 80; c++) {
      if (!grid[r][c][3]) continue;
      blinking++;
      if (hidden[r][c].color !== 'rgba(0, 0, 0, 0)') shownWhenHidden++;
    }
  }
  if (name === 'room 004') check(blinking > 0, `${name}: blinking cells to look at`);
  check(shownWhenHidden === 0, `${name}: ${shownWhenHidden} of ${blinking} blinking glyphs stay drawn in the blink's hidden half`);
}

// --- the browser ---------------------------------------------------------------------------------

let browser;
try {
  browser = await puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true,
    args: ['--width=1400', '--height=900'] });
} catch (error) {
  skip(`Firefox cannot start here: ${error.message.split('\n')[0]}`);
}
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });

  const rooms = ['000', ...corpusRooms.map((_, i) => `00${i + 1}`), '004'];
  for (const room of rooms) {
    await page.goto(pathToFileURL(path.join(pages, `${room}.html`)).href);
    await checkCells(page, '.room > .vl-cells', gridOf(path.join(game, `${room}.ans`)), `room ${room}`,
      linkTable.filter((l) => l.room === +room));
  }

  // Room 000 holds clue 1's scroll: its line of special characters is text, not markup.
  await page.goto(pathToFileURL(path.join(pages, '000.html')).href);
  const clue = await page.evaluate(() => {
    const block = document.querySelector('pre.clue');
    return block ? { text: block.textContent, elements: block.children.length } : null;
  });
  check(clue && clue.text.split('\n')[1] === special, `room 000: the clue's second line reads ${special} (${clue && JSON.stringify(clue.text)})`);
  check(clue && clue.elements === 0, 'room 000: no element inside the clue');
  if (args.shots) {
    fs.mkdirSync(args.shots, { recursive: true });
    await page.screenshot({ path: path.join(args.shots, 'map-room.png') });
  }

  await page.goto(pathToFileURL(path.join(work, 'scores.html')).href);
  await checkCells(page, 'body > .vl-cells', gridOf(path.join(work, 'scores.ans')), 'bulletin', null);
  const bulletin = await page.evaluate(() => ({
    scripts: document.querySelectorAll('script').length,
    text: document.body.textContent,
    elements: [...document.querySelectorAll('*')].map((e) => e.tagName.toLowerCase()),
  }));
  check(bulletin.scripts === 0, 'bulletin: no script element');
  check(bulletin.text.includes('<script>alert(1)</script>'), 'bulletin: the player\'s name shows as text');
  check(bulletin.elements.every((tag) => ['html', 'head', 'meta', 'title', 'style', 'body', 'div', 'span'].includes(tag)),
    `bulletin: only the page's own elements (${[...new Set(bulletin.elements)]})`);
  if (args.shots) {
    const block = await page.$('body > .vl-cells');
    await block.screenshot({ path: path.join(args.shots, 'scores-bulletin.png') });
  }

  await page.goto(pathToFileURL(path.join(pages, 'index.html')).href);
  const index = await page.evaluate(() => ({ tiles: document.querySelectorAll('.tile').length, scripts: document.querySelectorAll('script').length }));
  check(index.tiles === 101, `index: a tile a room (${index.tiles})`);
  check(index.scripts === 0, 'index: no script element');
  check(dialogs.length === 0, `no dialog opened (${dialogs})`);
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
