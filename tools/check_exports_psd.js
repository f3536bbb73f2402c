// Reads PSD documents back with ag-psd (a reader nobody here wrote) and checks
// them against what the exports promise. Run by tools/check-exports.sh:
//   node check_exports_psd.js SPEC.json
// SPEC is a list of {file, width, height, bits, names, opacities, raw?, rawWidth?}:
// raw names an 8-bit RGB file of the same size whose pixels the first layer must
// show (within 1). Prints one line per document and exits 1 on any mismatch.
'use strict';
const fs = require('fs');
const { readPsd, initializeCanvas } = require('ag-psd');

// Raw image data only: no canvas in node.
initializeCanvas(
  () => {
    throw new Error('no canvas');
  },
  (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }),
);

const spec = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
let failures = 0;
function fail(file, what) {
  console.log(`FAIL ${file}: ${what}`);
  failures++;
}

for (const want of spec) {
  const psd = readPsd(fs.readFileSync(want.file), { useImageData: true, skipThumbnail: true });
  const layers = psd.children || [];
  const names = layers.map((l) => l.name);
  const opacities = layers.map((l) => Math.round((l.opacity === undefined ? 1 : l.opacity) * 255));
  if (psd.width !== want.width || psd.height !== want.height)
    fail(want.file, `size ${psd.width}x${psd.height}, want ${want.width}x${want.height}`);
  if (psd.bitsPerChannel !== want.bits)
    fail(want.file, `${psd.bitsPerChannel} bits, want ${want.bits}`);
  if (JSON.stringify(names) !== JSON.stringify(want.names))
    fail(want.file, `layers ${JSON.stringify(names)}, want ${JSON.stringify(want.names)}`);
  if (want.opacities && JSON.stringify(opacities) !== JSON.stringify(want.opacities))
    fail(want.file, `opacities ${JSON.stringify(opacities)}`);
  for (const layer of layers) {
    const data = layer.imageData && layer.imageData.data;
    const w = layer.right - layer.left, h = layer.bottom - layer.top;
    if (!data || data.length !== w * h * 4 || w !== psd.width || h !== psd.height)
      fail(want.file, `layer ${layer.name}: no full image data`);
  }
  if (!psd.imageData || psd.imageData.data.length !== psd.width * psd.height * 4)
    fail(want.file, 'no merged image');
  if (want.raw && layers.length) {
    const rgb = fs.readFileSync(want.raw);
    const data = layers[0].imageData.data;
    // Where the layer is opaque it shows what the render to the image shows;
    // outside the map it is transparent where the image got the backdrop. At
    // the map's rim an alpha just under 1 rounds to 255 in the layer, while the
    // image mixes that little of its own pixel in: a few samples differ by 2.
    let worst = 0, opaque = 0, differing = 0;
    for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
      if (data[i + 3] !== 255) continue;
      opaque++;
      for (let c = 0; c < 3; c++) {
        const d = Math.abs(data[i + c] - rgb[j + c]);
        worst = Math.max(worst, d);
        if (d) differing++;
      }
    }
    if (worst > 2 || differing > opaque * 3 / 1000)
      fail(want.file, `layer differs from ${want.raw} in ${differing} samples, by up to ${worst}`);
    if (opaque < data.length / 8) fail(want.file, `only ${opaque} opaque pixels`);
  }
  // Float and 16-bit layers carry real values: not all zero.
  if (layers.length && want.bits > 8) {
    const data = layers[0].imageData.data;
    let sum = 0;
    for (let i = 0; i < data.length; i += 4) sum += data[i] + data[i + 1] + data[i + 2];
    if (!(sum > 0)) fail(want.file, 'a blank layer');
  }
  console.log(`${want.file}: ${psd.width}x${psd.height} ${psd.bitsPerChannel}-bit, layers ${JSON.stringify(names)}`);
}
process.exit(failures ? 1 : 0);
