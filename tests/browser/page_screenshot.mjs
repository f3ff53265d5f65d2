// A page as Debian's Firefox draws it, to a PNG, for the README's screenshots
// (scripts/screenshots): node page_screenshot.mjs PAGE OUT.png WIDTH HEIGHT
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const puppeteer = (await import(pathToFileURL(path.join(here, 'node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js')).href)).default;
const [page, out, width, height] = process.argv.slice(2);
const browser = await puppeteer.launch({ browser: 'firefox', executablePath: process.env.VORLANE_FIREFOX || '/usr/bin/firefox-esr', headless: true });
try {
  const tab = await browser.newPage();
  await tab.setViewport({ width: Number(width), height: Number(height) });
  await tab.goto(pathToFileURL(path.resolve(page)).href);
  // The blinking glyphs in their shown half.
  await tab.evaluate(() => document.getAnimations().forEach((a) => { a.pause(); a.currentTime = 0; }));
  await tab.screenshot({ path: out });
} finally {
  await browser.close();
}
