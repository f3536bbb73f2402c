// Loads gallery pages in headless Chromium (puppeteer-core) and checks what a
// visitor sees. Run by tools/check-exports.sh:
//   node check_exports_pages.js CHROMIUM PAGE CELLS COLUMNS [PAGE CELLS COLUMNS]...
// For each page: every image loaded (none has naturalWidth 0); the outer table's
// rows alternate cell rows of COLUMNS cells and spacer rows; CELLS cells hold a
// picture. Exits 1 on any mismatch.
'use strict';
const puppeteer = require('puppeteer-core');

async function main() {
  const [chromium, ...rest] = process.argv.slice(2);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--allow-file-access-from-files'],
  });
  let failures = 0;
  for (let k = 0; k + 2 < rest.length; k += 3) {
    const [file, cells, columns] = [rest[k], Number(rest[k + 1]), Number(rest[k + 2])];
    const page = await browser.newPage();
    await page.goto('file://' + file, { waitUntil: 'load' });
    const seen = await page.evaluate(() => {
      const broken = [...document.images]
        .filter((i) => !i.complete || i.naturalWidth === 0)
        .map((i) => i.getAttribute('src'));
      const outer = document.querySelector('body > table');
      const rows = [...outer.rows].map((r) => ({
        cells: r.cells.length,
        spacer: r.innerHTML.includes('&nbsp;'),
        pictures: [...r.cells].filter((c) => c.querySelector('img[src$=".jpg"]')).length,
      }));
      return { images: document.images.length, broken, rows };
    });
    const problems = [];
    if (seen.broken.length) problems.push(`broken images ${JSON.stringify(seen.broken)}`);
    seen.rows.forEach((r, i) => {
      if (r.cells !== columns) problems.push(`row ${i} has ${r.cells} cells`);
      if (r.spacer !== (i % 2 === 1)) problems.push(`row ${i} is ${r.spacer ? '' : 'not '}a spacer`);
    });
    if (seen.rows.length % 2) problems.push('a row of cells without its spacer row');
    const pictures = seen.rows.reduce((n, r) => n + r.pictures, 0);
    if (pictures !== cells) problems.push(`${pictures} pictures, want ${cells}`);
    if (problems.length) {
      failures++;
      console.log(`FAIL ${file}: ${problems.join('; ')}`);
    } else {
      console.log(`${file}: ${seen.images} images loaded, ${seen.rows.length / 2} rows of ${columns}`);
    }
    await page.close();
  }
  await browser.close();
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log('FAIL ' + e.message);
  process.exit(1);
});
