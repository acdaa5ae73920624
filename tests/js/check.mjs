// Opens the OBJ and glTF files that make_interop_files wrote with the Khronos
// glTF validator and with three.js's loaders, and checks what they see
// against expected.json: no validator errors; every group with triangles as
// a mesh with its material name, triangle count, colour and image; glTF's
// node named after the model and its images after their pictures; and for
// the pinned triangle each corner's place and texel, and its facing.
//   usage: node check.mjs FOLDER
import { resolveObjectURL } from 'node:buffer';
import fs from 'node:fs';
import path from 'node:path';
import validator from 'gltf-validator';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { MTLLoader } from 'three/addons/loaders/MTLLoader.js';
import { OBJLoader } from 'three/addons/loaders/OBJLoader.js';
import { Vector3 } from 'three';

const folder = process.argv[2];
const expected = JSON.parse(fs.readFileSync(path.join(folder, 'expected.json'), 'utf8'));
const failures = [];

function check(condition, what) {
  if (!condition) failures.push(what);
}

const near = (a, b) => Math.abs(a - b) <= 1e-6 * Math.max(1, Math.abs(a));
const sameTexel = (a, b) => {
  const d = Math.abs(a - b);
  return Math.abs(d - Math.round(d)) <= 1e-6;
};

// three.js loads images through the browser's <img> and names the window
// `self`. Node has neither: this image loads when the file it names is there,
// as a browser's would; one embedded in a glTF file (a blob: URL) loads when
// it is a PNG, with the size its header gives.
globalThis.self ??= globalThis;
globalThis.document = {
  createElementNS: () => {
    const listeners = {};
    let source = '';
    const image = {
      loaded: false,
      addEventListener: (type, listener) => { listeners[type] = listener; },
      removeEventListener: (type) => { delete listeners[type]; },
      get src() { return source; },
      set src(url) {
        source = url;
        const done = () => listeners[image.loaded ? 'load' : 'error']?.call(image, { url });
        if (url.startsWith('blob:')) {
          resolveObjectURL(url).arrayBuffer().then((data) => {
            const bytes = new DataView(data);
            image.loaded = data.byteLength > 24 && bytes.getUint32(0) === 0x89504e47;
            if (image.loaded) [image.width, image.height] = [bytes.getUint32(16), bytes.getUint32(20)];
            done();
          });
          return;
        }
        image.loaded = fs.existsSync(decodeURIComponent(url));
        setTimeout(done, 0);
      },
    };
    return image;
  },
};

// The file name of a material's image, or "embedded", once it has loaded.
function imageOf(material) {
  const image = material.map?.image;
  if (!image) return undefined;
  if (!image.loaded) return `${image.src}, which did not load`;
  return image.src.startsWith('blob:') ? 'embedded' : decodeURIComponent(path.basename(image.src));
}

// The meshes of a loaded scene by material name, triangles added up.
function meshesByMaterial(scene) {
  const meshes = new Map();
  scene.traverse((node) => {
    if (!node.isMesh) return;
    const geometry = node.geometry;
    const corners = geometry.index ? geometry.index.count : geometry.attributes.position.count;
    const entry = meshes.get(node.material.name) ?? { triangles: 0, points: 0, material: node.material, nodes: [] };
    entry.triangles += corners / 3;
    entry.points += geometry.attributes.position.count;
    entry.nodes.push(node);
    meshes.set(node.material.name, entry);
  });
  return meshes;
}

// The corners of the first triangle of a mesh, each with its texel with v
// counted from the top of the image.
function firstTriangle(node, vFromTop) {
  const geometry = node.geometry;
  const corner = (k) => {
    const i = geometry.index ? geometry.index.getX(k) : k;
    const position = new Vector3().fromBufferAttribute(geometry.attributes.position, i);
    const uv = geometry.attributes.uv;
    return { position, texel: [uv.getX(i), vFromTop(uv.getY(i))] };
  };
  return [corner(0), corner(1), corner(2)];
}

function checkPinned(model, format, node, vFromTop) {
  const pinned = model.triangle;
  if (!pinned) return;
  const corners = firstTriangle(node, vFromTop);
  const same = (a, b) => a.position.toArray().every((v, i) => near(v, b.position[i])) &&
    a.texel.every((v, i) => sameTexel(v, b.texel[i]));
  const turns = [0, 1, 2].filter((t) => [0, 1, 2].every((k) => same(corners[(k + t) % 3], pinned.corners[k])));
  check(turns.length === 1, `${model.name} ${format}: the pinned triangle's corners or texels differ: ` +
    JSON.stringify(corners.map((c) => [c.position.toArray(), c.texel])));
  const normal = new Vector3().crossVectors(
    corners[1].position.clone().sub(corners[0].position), corners[2].position.clone().sub(corners[0].position));
  check(normal.normalize().toArray().every((v, i) => near(v, pinned.normal[i])),
    `${model.name} ${format}: the pinned triangle faces ${normal.toArray()}`);
}

// `as` says how the format names a group and its image, where it keeps a
// material's colour, and how its v turns into one counted from the top;
// and, for a format that names its images, the name of a group's.
function checkMeshes(model, format, meshes, as) {
  const { nameOf, groupImage, colourOf, vFromTop, imageNameOf } = as;
  const drawn = model.groups.filter((g) => g.triangles > 0);
  const names = new Set(drawn.map(nameOf));
  check(meshes.size === names.size, `${model.name} ${format}: ${meshes.size} materials with meshes, not ${names.size}`);
  for (const group of drawn) {
    const entry = meshes.get(nameOf(group));
    if (!entry) {
      check(false, `${model.name} ${format}: no mesh with material ${JSON.stringify(nameOf(group))}`);
      continue;
    }
    check(entry.triangles === group.triangles,
      `${model.name} ${format} ${nameOf(group)}: ${entry.triangles} triangles, not ${group.triangles}`);
    check(imageOf(entry.material) === groupImage(group),
      `${model.name} ${format} ${nameOf(group)}: image ${imageOf(entry.material)}, not ${groupImage(group)}`);
    if (imageNameOf && group.image) {
      const name = entry.material.map?.name;
      check(name === imageNameOf(group),
        `${model.name} ${format} ${nameOf(group)}: image named ${JSON.stringify(name)}, not ${imageNameOf(group)}`);
    }
    if (groupImage(group) === 'embedded') {
      const { width, height } = entry.material.map.image;
      check(width === 64 && height === 64, `${model.name} ${format} ${nameOf(group)}: embedded image ${width} x ${height}`);
    }
    const colour = colourOf(entry.material);
    check(colour.every((c, i) => near(c, group.colour[i])),
      `${model.name} ${format} ${nameOf(group)}: colour ${colour}, not ${group.colour}`);
  }
  checkPinned(model, format, [...meshes.values()][0].nodes[0], vFromTop);
}

async function checkGltf(model) {
  const file = path.join(folder, model.glb);
  const bytes = fs.readFileSync(file);
  const report = await validator.validateBytes(new Uint8Array(bytes), {
    uri: model.glb,
    externalResourceFunction: (uri) => fs.promises.readFile(path.join(folder, decodeURIComponent(uri)))
      .then((data) => new Uint8Array(data)),
  });
  const errors = report.issues.messages.filter((m) => m.severity === 0);
  check(errors.length === 0, `${model.glb}: validator errors ${JSON.stringify(errors)}`);
  const warnings = new Set(report.issues.messages.filter((m) => m.severity === 1).map((m) => m.code));
  console.log(`${model.glb}: validator: ${report.issues.numErrors} errors, warnings ${[...warnings].join(' ') || 'none'}`);
  if (model.groups.some((g) => g.image === 'embedded')) {
    const imageWarnings = [...warnings].filter((code) => code.startsWith('IMAGE_'));
    check(imageWarnings.length === 0, `${model.glb}: image warnings ${imageWarnings}`);
  }

  const gltf = await new Promise((resolve, reject) => new GLTFLoader().parse(
    bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), folder + '/', resolve, reject));
  // The one node is the model, by the name the file gives it (three.js
  // keeps that name apart from the one it makes fit for its paths).
  const named = [];
  gltf.scene.traverse((node) => { if (node.userData.name !== undefined) named.push(node.userData.name); });
  check(named.length === 1 && named[0] === model.name,
    `${model.glb}: nodes named ${JSON.stringify(named)}, not ${JSON.stringify(model.name)}`);
  // glTF colours are linear, as three.js keeps them.
  checkMeshes(model, 'glTF', meshesByMaterial(gltf.scene), {
    nameOf: (g) => g.name, groupImage: (g) => g.image, colourOf: (m) => m.color.toArray(), vFromTop: (v) => v,
    imageNameOf: (g) => g.imageName,
  });
}

async function checkObj(model) {
  const object = fs.readFileSync(path.join(folder, model.obj), 'utf8');
  const library = object.match(/^mtllib (.*)$/m)?.[1];
  check(library === `${model.name}.mtl`, `${model.obj}: mtllib ${library}`);
  const materials = new MTLLoader().parse(fs.readFileSync(path.join(folder, library), 'utf8'), folder + '/');
  const names = model.groups.map((g) => g.objName);
  check(names.every((n) => materials.materialsInfo[n]), `${model.obj}: the library lacks one of ${names}`);
  const scene = new OBJLoader().setMaterials(materials).parse(object);
  await new Promise((resolve) => setTimeout(resolve, 0)); // the images load
  // The library's colours as written, before three.js converts them.
  checkMeshes(model, 'OBJ', meshesByMaterial(scene), {
    nameOf: (g) => g.objName, groupImage: (g) => g.objImage, colourOf: (m) => materials.materialsInfo[m.name].kd,
    vFromTop: (v) => 1 - v,
  });
}

for (const model of expected.models) {
  await checkObj(model);
  await checkGltf(model);
}
for (const failure of failures) console.error(`FAIL ${failure}`);
console.log(`${expected.models.length} models, ${failures.length} failures`);
process.exit(failures.length === 0 ? 0 : 1);
